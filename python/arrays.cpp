#include "arrays.h"

#include <pybind11/numpy.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "convert.h"
#include "fast_best.h"
#include "quotient.h"
#include "rationary/rationary.h"

namespace rationary::python {

namespace {

namespace py = pybind11;

enum class Query { Best, BestAll, Convergents, Semiconvergents, Simplest, Grid };

// A float that is no number, met while the GIL is released.
class NotFinite : public std::domain_error {
public:
    using std::domain_error::domain_error;
};

// The first element that could not be answered: where, which column, what.
struct Failure {
    std::size_t index = std::numeric_limits<std::size_t>::max();
    std::string column;
    bool typeError = false;
    std::string message;

    bool Failed() const { return index != std::numeric_limits<std::size_t>::max(); }
    void Offer(std::size_t at, std::string name, bool type, std::string text)
    {
        if (at >= index) return;
        index = at;
        column = std::move(name);
        typeError = type;
        message = std::move(text);
    }
    void Offer(const Failure& other)
    {
        if (other.Failed()) Offer(other.index, other.column, other.typeError, other.message);
    }
};

// The numbers x, or one bound, of an array call: a float64 or int64 array,
// or a list of Python objects read before the GIL is released; of one
// element for all (a scalar bound) or one for each.
class Column {
public:
    // described is (kind, data): ("n", None) for no bound, ("f", float64 array),
    // ("i", int64 array) or ("o", list). whole: the elements are whole
    // numbers (a bound on p or q), with None for no bound when noneAllowed.
    Column(const py::tuple& described, const char* name, const char* function, bool whole, bool noneAllowed,
           Failure& failure)
    {
        const std::string kind = described[0].cast<std::string>();
        kind_ = kind.empty() ? 'n' : kind[0];
        data_ = described[1];
        if (kind_ == 'f') {
            const auto array = py::array_t<double, py::array::c_style>::ensure(data_);
            if (!array) throw py::type_error("a float64 column is expected");
            data_ = array;
            floats_ = array.data();
            size_ = static_cast<std::size_t>(array.size());
        } else if (kind_ == 'i') {
            const auto array = py::array_t<std::int64_t, py::array::c_style>::ensure(data_);
            if (!array) throw py::type_error("an int64 column is expected");
            data_ = array;
            ints_ = array.data();
            size_ = static_cast<std::size_t>(array.size());
        } else if (kind_ == 'o') {
            const py::list list = data_;
            size_ = list.size();
            objects_.resize(size_);
            missing_.assign(size_, 0);
            for (std::size_t k = 0; k < size_; ++k) {
                PyObject* item = PyList_GET_ITEM(list.ptr(), static_cast<Py_ssize_t>(k));
                try {
                    if (item == Py_None && noneAllowed) {
                        missing_[k] = 1;
                    } else {
                        objects_[k] = whole ? WholeOf(item, name) : ExactOf(item, function);
                    }
                } catch (const py::type_error& error) {
                    failure.Offer(k, name, true, error.what());
                    return;
                } catch (const py::value_error& error) {
                    failure.Offer(k, name, false, error.what());
                    return;
                } catch (py::error_already_set& error) {
                    failure.Offer(k, name, error.matches(PyExc_TypeError), py::str(error.value()).cast<std::string>());
                    return;
                }
            }
        } else {
            kind_ = 'n';
        }
    }

    bool Missing(std::size_t k) const { return kind_ == 'n' || (kind_ == 'o' && missing_[Index(k)] != 0); }

    // Element k as a / b in 64 bits, when it is one.
    bool Small(std::size_t k, std::int64_t& a, std::int64_t& b) const
    {
        const std::size_t j = Index(k);
        switch (kind_) {
            case 'i':
                a = ints_[j];
                b = 1;
                return true;
            case 'f': return FloatRatio(floats_[j], a, b);
            case 'o':
                if (!objects_[j].small) return false;
                a = objects_[j].a;
                b = objects_[j].b;
                return true;
            default: return false;
        }
    }

    // Element k in the exact syntax.
    std::string Text(std::size_t k) const
    {
        const std::size_t j = Index(k);
        switch (kind_) {
            case 'i': {
                Exact exact;
                exact.small = true;
                exact.a = ints_[j];
                return exact.Text();
            }
            case 'f': {
                Exact exact;
                if (!FloatExact(floats_[j], exact)) throw NotFinite(NotFiniteMessage(floats_[j]));
                return exact.Text();
            }
            case 'o': return objects_[j].Text();
            default: return std::string();
        }
    }

    std::size_t Size() const { return size_; }
    char Kind() const { return kind_; }
    double Float(std::size_t k) const { return floats_[Index(k)]; }

private:
    std::size_t Index(std::size_t k) const { return size_ == 1 ? 0 : k; }

    char kind_ = 'n';
    py::object data_;  // keeps the array or list alive
    const double* floats_ = nullptr;
    const std::int64_t* ints_ = nullptr;
    std::vector<Exact> objects_;
    std::vector<char> missing_;
    std::size_t size_ = 0;
};

// One answer: p / q in 64 bits, or as digits; none when no fraction
// qualifies (best under a bound on p).
struct Answer1 {
    bool none = false;
    bool small = true;
    std::int64_t p = 0;
    std::int64_t q = 0;
    std::string bigP;
    std::string bigQ;
};

Answer1 AnswerOf(const Fraction& f)
{
    Answer1 out;
    const auto fits = [](const std::string& digits, std::int64_t& value) {
        const auto [end, failure] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        return failure == std::errc() && end == digits.data() + digits.size();
    };
    if (!fits(f.p, out.p) || !fits(f.q, out.q)) {
        out.small = false;
        out.bigP = f.p;
        out.bigQ = f.q;
    }
    return out;
}

BigInt BigOf(const std::string& digits) { return BigInt(digits); }

// The element's x, exactly: a / b in 64 bits, or p / q as digits.
struct XValue {
    bool small = false;
    std::int64_t a = 0;
    std::int64_t b = 1;
    std::string text;
};

// c - x as the nearest double; nan when there is no c.
double ErrorOf(const XValue& x, const Answer1& c)
{
    if (c.none) return std::numeric_limits<double>::quiet_NaN();
    if (x.small && c.small) {
        const __int128 n = static_cast<__int128>(c.p) * x.b - static_cast<__int128>(x.a) * c.q;
        Wide d = static_cast<Wide>(c.q) * static_cast<Wide>(x.b);
        const auto low = static_cast<std::uint64_t>(d);
        const int twos = low != 0 ? std::countr_zero(low) : 64 + std::countr_zero(static_cast<std::uint64_t>(d >> 64));
        d >>= twos;
        double out = 0.0;
        // |c - x| >= 1 / (q b) >= 2^-126 when not 0: the power of two
        // taken out comes back without a second rounding.
        if (Quotient(static_cast<Wide>(n < 0 ? -n : n), d, n < 0, out)) return std::ldexp(out, -twos);
    }
    if (!x.small) {
        // x read again from its text by the library, which rounds the exact
        // difference once, a real number's (pi) from its enclosures.
        return rationary::ErrorOf(
            x.text, c.small ? Fraction{std::to_string(c.p), std::to_string(c.q)} : Fraction{c.bigP, c.bigQ});
    }
    const BigInt xp = x.a;
    const BigInt xq = x.b;
    const BigInt cp = c.small ? BigInt(c.p) : BigOf(c.bigP);
    const BigInt cq = c.small ? BigInt(c.q) : BigOf(c.bigQ);
    return Quotient(BigInt(cp * xq - xp * cq), BigInt(cq * xq));
}

// What one thread gathers for its range of elements.
struct Chunk {
    Failure failure;
    // answers that do not fit 64 bits: (row, p, q)
    std::vector<std::pair<std::size_t, std::pair<std::string, std::string>>> big;
    // the rows of a list query
    std::vector<std::int64_t> index;
    std::vector<std::int64_t> p;
    std::vector<std::int64_t> q;
    std::vector<double> error;
    std::size_t cut = 0;  // the length of a list that was cut, 0 when none was
};

class Solver {
public:
    Solver(Query query, const Column& x, const Column& first, const Column& second, Side side, bool withError)
        : query_(query), x_(x), first_(first), second_(second), side_(side), withError_(withError)
    {
    }

    // The answers of elements [begin, end) of a query of one fraction each.
    void Single(std::size_t begin, std::size_t end, std::int64_t* p, std::int64_t* q, double* error, Chunk& chunk) const
    {
        // best() with no bound on p nor a side, of a float64 or an int64
        // array with whole max_den: in words, element by element, without
        // the general path's texts (which takes the elements that do not
        // fit).
        const bool words = query_ == Query::Best && side_ == Side::Either && second_.Kind() == 'n' &&
                           first_.Kind() == 'i' && (x_.Kind() == 'f' || x_.Kind() == 'i');
        for (std::size_t k = begin; k < end; ++k) {
            if (words) {
                std::int64_t a = 0;
                std::int64_t b = 1;
                std::int64_t maxDen = 0;
                std::int64_t unit = 1;
                if (x_.Small(k, a, b) && first_.Small(k, maxDen, unit) && maxDen >= 1) {
                    const WordRatio best = BestInWords(a, b, maxDen);
                    p[k] = best.p;
                    q[k] = best.q;
                    if (error) {
                        XValue x;
                        x.small = true;
                        x.a = a;
                        x.b = b;
                        Answer1 answer;
                        answer.p = best.p;
                        answer.q = best.q;
                        error[k] = ErrorOf(x, answer);
                    }
                    continue;
                }
                int exponent = 0;
                if (!error && x_.Kind() == 'f' && first_.Small(k, maxDen, unit) && maxDen >= 1 &&
                    FloatTinyRatio(x_.Float(k), a, exponent)) {
                    const WordRatio best = BestOfSmallFloat(a, exponent, maxDen);
                    p[k] = best.p;
                    q[k] = best.q;
                    continue;
                }
            }
            if (!Guard(k, chunk, [&] {
                    XValue x;
                    const Answer1 answer = One(k, x);
                    if (answer.small) {
                        p[k] = answer.none ? 0 : answer.p;
                        q[k] = answer.none ? 0 : answer.q;
                    } else {
                        p[k] = 0;
                        q[k] = 0;
                        chunk.big.push_back({k, {answer.bigP, answer.bigQ}});
                    }
                    if (error) error[k] = ErrorOf(Exactly(k, x), answer);
                })) {
                return;
            }
        }
    }

    // The rows of elements [begin, end) of a list query.
    void Lists(std::size_t begin, std::size_t end, Chunk& chunk) const
    {
        for (std::size_t k = begin; k < end; ++k) {
            if (!Guard(k, chunk, [&] {
                    XValue x;
                    x.text = x_.Text(k);
                    Bounds bounds;
                    bounds.maxDenominator = first_.Text(k);
                    if (!second_.Missing(k)) bounds.maxNumerator = second_.Text(k);
                    bounds.side = side_;
                    const FractionList list = query_ == Query::BestAll       ? BestAll(x.text, bounds)
                                              : query_ == Query::Convergents ? Convergents(x.text, bounds)
                                                                             : Semiconvergents(x.text, bounds);
                    if (list.cut) chunk.cut = std::max(chunk.cut, list.fractions.size());
                    if (withError_) x = Exactly(k, x);
                    for (const Fraction& f : list.fractions) {
                        const Answer1 answer = AnswerOf(f);
                        chunk.index.push_back(static_cast<std::int64_t>(k));
                        if (answer.small) {
                            chunk.p.push_back(answer.p);
                            chunk.q.push_back(answer.q);
                        } else {
                            chunk.big.push_back({chunk.p.size(), {answer.bigP, answer.bigQ}});
                            chunk.p.push_back(0);
                            chunk.q.push_back(0);
                        }
                        if (withError_) chunk.error.push_back(ErrorOf(x, answer));
                    }
                })) {
                return;
            }
        }
    }

private:
    // Runs one element's work; false (with the failure kept) when it fails.
    template <class Work>
    static bool Guard(std::size_t k, Chunk& chunk, Work&& work)
    {
        try {
            work();
            return true;
        } catch (const InputError& error) {
            chunk.failure.Offer(k, "", false, error.what());
        } catch (const NotFinite& error) {
            chunk.failure.Offer(k, "x", false, error.what());
        } catch (const std::exception& error) {
            chunk.failure.Offer(k, "", false, error.what());
        }
        return false;
    }

    // x of element k exactly, for its error: a / b when small, else its
    // text (read again for the error).
    XValue Exactly(std::size_t k, const XValue& known) const
    {
        XValue x;
        if (x_.Small(k, x.a, x.b)) {
            x.small = true;
            return x;
        }
        x.text = known.text.empty() ? x_.Text(k) : known.text;
        return x;
    }

    Answer1 One(std::size_t k, XValue& x) const
    {
        if (query_ == Query::Best) {
            std::int64_t a = 0;
            std::int64_t b = 1;
            std::int64_t maxDen = 0;
            std::int64_t maxNum = 0;
            std::int64_t unit = 1;
            const bool noNum = second_.Missing(k);
            // A bound out of range goes the way of texts, for its message.
            if (x_.Small(k, a, b) && first_.Small(k, maxDen, unit) && maxDen >= 1 &&
                (noNum || (second_.Small(k, maxNum, unit) && maxNum >= 0))) {
                if (noNum && side_ == Side::Either) {
                    const WordRatio best = BestInWords(a, b, maxDen);
                    Answer1 out;
                    out.p = best.p;
                    out.q = best.q;
                    return out;
                }
                const auto best =
                    BestOfRatio(a, b, maxDen, noNum ? std::nullopt : std::optional<std::int64_t>(maxNum), side_);
                Answer1 out;
                if (!best) {
                    out.none = true;
                } else {
                    out.p = best->p;
                    out.q = best->q;
                }
                return out;
            }
            x.text = x_.Text(k);
            Bounds bounds;
            bounds.maxDenominator = first_.Text(k);
            if (!noNum) bounds.maxNumerator = second_.Text(k);
            bounds.side = side_;
            const auto best = rationary::Best(x.text, bounds);
            if (!best) {
                Answer1 out;
                out.none = true;
                return out;
            }
            return AnswerOf(*best);
        }
        x.text = x_.Text(k);
        if (query_ == Query::Simplest) return AnswerOf(rationary::Simplest(x.text, first_.Text(k), side_));
        return AnswerOf(rationary::Grid(x.text, first_.Text(k), side_));
    }

    Query query_;
    const Column& x_;
    const Column& first_;
    const Column& second_;
    Side side_;
    bool withError_;
};

// Runs work(begin, end, chunk) on up to jobs threads over [0, n), each on
// a range of its own, in order.
template <class Work>
void Spread(std::size_t n, std::size_t jobs, std::vector<Chunk>& chunks, Work&& work)
{
    const std::size_t per = (n + jobs - 1) / jobs;
    std::vector<std::jthread> threads;
    threads.reserve(jobs);
    for (std::size_t w = 1; w < jobs; ++w) {
        const std::size_t begin = std::min(n, w * per);
        const std::size_t end = std::min(n, begin + per);
        threads.emplace_back([&work, &chunks, w, begin, end] { work(begin, end, chunks[w]); });
    }
    work(0, std::min(n, per), chunks[0]);
}  // the threads are joined here

py::object IntFromDigits(const std::string& digits)
{
    PyObject* number = PyLong_FromString(digits.c_str(), nullptr, 10);
    if (!number) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(number);
}

template <class T>
T* Data(py::array_t<T>& array)
{
    return array.mutable_data();
}

// The array call: (index or None, p, q, error or None, big, failure or
// None, cut). big lists (row, p, q) of the answers that do not fit 64
// bits, whose places in p and q hold 0; failure is (index, column,
// is_type_error, message) of the first element that was refused.
py::tuple Solve(int queryCode, std::size_t n, const py::tuple& xSpec, const py::tuple& firstSpec,
                const py::tuple& secondSpec, int sideCode, std::size_t jobs, bool withError)
{
    if (queryCode < 0 || queryCode > static_cast<int>(Query::Grid)) throw py::value_error("no such query");
    const auto query = static_cast<Query>(queryCode);
    const Side side = sideCode == 1 ? Side::Below : sideCode == 2 ? Side::Above : Side::Either;
    const bool lists = query == Query::BestAll || query == Query::Convergents || query == Query::Semiconvergents;
    const char* firstName = query == Query::Simplest ? "tolerance" : query == Query::Grid ? "denominator" : "max_den";
    Failure failure;
    static constexpr const char* kNames[] = {"best", "best_all", "convergents", "semiconvergents", "simplest", "grid"};
    const char* function = kNames[queryCode];
    const Column x(xSpec, "x", function, false, false, failure);
    const Column first(firstSpec, firstName, function, query != Query::Simplest, false, failure);
    const Column second(secondSpec, "max_num", function, true, true, failure);
    const auto failed = [&]() -> py::object {
        if (!failure.Failed()) return py::none();
        return py::make_tuple(failure.index, failure.column, failure.typeError, failure.message);
    };
    // The answer of a failed call: the failure and nothing else.
    const auto failedAnswer = [&] {
        return py::make_tuple(py::none(), py::none(), py::none(), py::none(), py::list(), failed(), false);
    };
    // The error column of `rows` rows where with_error asks for it, with
    // error at its data; else None and no data.
    const auto errorColumn = [&](std::size_t rows, double*& error) -> py::object {
        error = nullptr;
        if (!withError) return py::none();
        py::array_t<double> errors(static_cast<py::ssize_t>(rows));
        error = Data(errors);
        return errors;
    };
    if (failure.Failed()) {
        return failedAnswer();
    }
    jobs = std::clamp<std::size_t>(jobs, 1, std::max<std::size_t>(n, 1));
    std::vector<Chunk> chunks(jobs);
    const Solver solver(query, x, first, second, side, withError);

    py::list big;
    if (!lists) {
        py::array_t<std::int64_t> p(static_cast<py::ssize_t>(n));
        py::array_t<std::int64_t> q(static_cast<py::ssize_t>(n));
        double* error = nullptr;
        const py::object errorArray = errorColumn(n, error);
        std::int64_t* pData = Data(p);
        std::int64_t* qData = Data(q);
        {
            py::gil_scoped_release release;
            Spread(n, jobs, chunks, [&](std::size_t begin, std::size_t end, Chunk& chunk) {
                solver.Single(begin, end, pData, qData, error, chunk);
            });
        }
        for (const Chunk& chunk : chunks) failure.Offer(chunk.failure);
        if (failure.Failed()) {
            return failedAnswer();
        }
        for (const Chunk& chunk : chunks) {
            for (const auto& [row, digits] : chunk.big) {
                big.append(py::make_tuple(row, IntFromDigits(digits.first), IntFromDigits(digits.second)));
            }
        }
        return py::make_tuple(py::none(), p, q, errorArray, big, py::none(), false);
    }

    {
        py::gil_scoped_release release;
        Spread(n, jobs, chunks,
               [&](std::size_t begin, std::size_t end, Chunk& chunk) { solver.Lists(begin, end, chunk); });
    }
    for (const Chunk& chunk : chunks) failure.Offer(chunk.failure);
    if (failure.Failed()) {
        return failedAnswer();
    }
    std::size_t rows = 0;
    std::size_t cut = 0;
    for (const Chunk& chunk : chunks) {
        rows += chunk.p.size();
        cut = std::max(cut, chunk.cut);
    }
    py::array_t<std::int64_t> index(static_cast<py::ssize_t>(rows));
    py::array_t<std::int64_t> p(static_cast<py::ssize_t>(rows));
    py::array_t<std::int64_t> q(static_cast<py::ssize_t>(rows));
    double* error = nullptr;
    const py::object errorArray = errorColumn(rows, error);
    std::size_t at = 0;
    for (const Chunk& chunk : chunks) {
        const std::size_t count = chunk.p.size();
        if (count == 0) continue;
        std::memcpy(Data(index) + at, chunk.index.data(), count * sizeof(std::int64_t));
        std::memcpy(Data(p) + at, chunk.p.data(), count * sizeof(std::int64_t));
        std::memcpy(Data(q) + at, chunk.q.data(), count * sizeof(std::int64_t));
        if (error) std::memcpy(error + at, chunk.error.data(), count * sizeof(double));
        for (const auto& [row, digits] : chunk.big) {
            big.append(py::make_tuple(at + row, IntFromDigits(digits.first), IntFromDigits(digits.second)));
        }
        at += count;
    }
    return py::make_tuple(index, p, q, errorArray, big, py::none(), cut);
}

}  // namespace

void DefineArrays(py::module_& m)
{
    m.def("_solve", &Solve, py::arg("query"), py::arg("n"), py::arg("x"), py::arg("first"), py::arg("second"),
          py::arg("side"), py::arg("jobs"), py::arg("with_error"),
          "The array calls' engine (rationary._arrays): not for direct use.");
}

}  // namespace rationary::python

// The Python module rationary._rationary, which rationary/__init__.py
// re-exports: the library's calls with Python's own types at the edges.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "arrays.h"
#include "convert.h"
#include "fast_best.h"
#include "rationary/rationary.h"

namespace py = pybind11;

namespace {

// The text of x for the window's entry: a str (as UTF-8) or bytes as they
// stand, an int in decimal, a Decimal in fixed notation (the entry has no
// exponent). Anything else is refused with the types that are taken.
std::string EntryText(const py::handle& x)
{
    // A str is converted to its UTF-8 bytes, and bytes are taken byte for byte. Neither is checked
    // here; the entry's own reading judges the text later.
    if (py::isinstance<py::str>(x)) return x.cast<std::string>();
    if (py::isinstance<py::bytes>(x)) return x.cast<std::string>();
    // The bool test must come before the int test: True and False are instances of int in Python,
    // so without it they would reach the next line and be read as the texts "True" and "False".
    if (py::isinstance<py::bool_>(x)) throw py::type_error("hurwitz() takes a str, bytes, int or Decimal, not bool");
    if (py::isinstance<py::int_>(x)) return py::str(x).cast<std::string>();
    // decimal is imported on every call that gets this far. The import only happens once x is
    // neither str, bytes nor int.
    const py::object decimal = py::module_::import("decimal").attr("Decimal");
    if (py::isinstance(x, decimal)) {
        // NaN and the infinities have no digits to give. format() would write them as words rather
        // than a number, so they are refused here.
        if (!x.attr("is_finite")().cast<bool>()) throw py::value_error("the number must be finite");
        // The format spec "f" writes a Decimal without an exponent. For example, Decimal("2.5E-3")
        // becomes "0.0025", which is the form the entry reads.
        return py::str(py::module_::import("builtins").attr("format")(x, "f")).cast<std::string>();
    }
    // The refusal names the Python type of x. A float gets an extra hint, because its exact binary
    // value is read on the exact path.
    const std::string type = py::str(py::type::handle_of(x).attr("__name__")).cast<std::string>();
    throw py::type_error("hurwitz() takes a str, bytes, int, Fraction or Decimal, not " + type +
                         (PyFloat_Check(x.ptr()) ? " (exact=True reads a float at its exact binary value)" : ""));
}

// max_den of the window's list: 1 to 99999, the last denominator it tries.
std::int64_t WindowMaxDen(const py::handle& maxDen)
{
    // WholeOf raises TypeError for anything that is not a whole number. When small is false, the
    // int does not fit 64 bits, and it falls under the same "above 99999" refusal as a large small
    // one.
    const rationary::python::Exact limit = rationary::python::WholeOf(maxDen.ptr(), "max_den");
    if (!limit.small || limit.a > 99999) {
        throw py::value_error("max_den above 99999 needs exact=True: the window's list ends at 99999");
    }
    // The upper bound is tested before this one. So 0 or a negative int that fits 64 bits gets
    // this message.
    if (limit.a < 1) throw py::value_error("max_den must be at least 1");
    return limit.a;
}

// The range 0x21 to 0x7e is printable ASCII without the space. A non-ASCII character is several
// UTF-8 bytes, so it already fails the size test.
char SeparatorOf(const std::string& separator)
{
    if (separator.size() != 1 || static_cast<unsigned char>(separator[0]) < 0x21 ||
        static_cast<unsigned char>(separator[0]) > 0x7e) {
        throw py::value_error("separator must be one printable ASCII character");
    }
    return separator[0];
}

py::object DecimalsOf(const rationary::Row& row)
{
    // A negative decimals marks a fraction equal to the number. Python sees it as None instead of
    // a count.
    return row.decimals < 0 ? py::object(py::none()) : py::object(py::int_(row.decimals));
}

std::string RowRepr(const rationary::Row& row)
{
    // Each text goes through repr(), so the quotes and escapes are Python's own and the result
    // reads like a constructor call.
    return "Row(p=" + std::to_string(row.p) + ", q=" + std::to_string(row.q) +
           ", fraction=" + py::repr(py::str(row.fraction)).cast<std::string>() +
           ", ratio=" + py::repr(py::str(row.ratio)).cast<std::string>() +
           ", value=" + py::repr(py::str(row.value)).cast<std::string>() +
           ", decimals=" + py::repr(DecimalsOf(row)).cast<std::string>() + ")";
}

// The exact number of x as a text in the exact syntax (convert.h).
std::string ExactText(const py::handle& x, const char* function)
{
    return rationary::python::ExactOf(x.ptr(), function).Text();
}

// A bound given as an int (or a numpy integer), in decimal.
std::string WholeText(const py::handle& value, const char* name)
{
    return rationary::python::WholeOf(value.ptr(), name).Text();
}

rationary::Side SideOf(bool below, bool above)
{
    // Asking for both sides at once is refused. With neither flag set, the side is Either.
    if (below && above) throw py::value_error("below and above exclude each other");
    return below ? rationary::Side::Below : above ? rationary::Side::Above : rationary::Side::Either;
}

// fractions.Fraction from a numerator and denominator already in lowest
// terms: made as Fraction's own constructor leaves it, without its checks and
// its division by the greatest common divisor, which cost more than the
// query; and the numerator and denominator of a Fraction read from the same
// two slots. The slots (_numerator, _denominator, which Fraction declares in
// its __slots__) are found once and used only where a check at start-up
// shows they give what Fraction's own constructor and properties give; else
// every Fraction is made and read through its public interface.
class FractionMaker {
public:
    // Probes once whether Fraction instances can be built and read through their slot descriptors.
    // Any Python error during the probe leaves direct_ false, and every later call then goes
    // through Fraction's public constructor.
    FractionMaker() : type_(py::module_::import("fractions").attr("Fraction"))
    {
        try {
            // A class's __dict__ holds the member descriptors that __slots__ creates. These are
            // looked up by name, and a missing one leaves its field empty.
            const py::dict slots = type_.attr("__dict__");
            numerator_ = slots.contains("_numerator") ? py::object(slots["_numerator"]) : py::object();
            denominator_ = slots.contains("_denominator") ? py::object(slots["_denominator"]) : py::object();
            // Make and Parts call the descriptors' set and get functions directly. So both
            // descriptors must have both functions before the direct path is allowed.
            direct_ = numerator_ && denominator_ && Py_TYPE(numerator_.ptr())->tp_descr_set &&
                      Py_TYPE(numerator_.ptr())->tp_descr_get && Py_TYPE(denominator_.ptr())->tp_descr_set &&
                      Py_TYPE(denominator_.ptr())->tp_descr_get;
            if (direct_) {
                // direct_ is already true at this point, so this Make takes the direct path. Its
                // result must match Fraction(-6, 8), which the public constructor reduces to -3/4:
                // in equality, hash and repr, and through Parts, in the numerator and denominator.
                const py::object made = Make(py::int_(-3), py::int_(4));
                const py::object real = type_(-6, 8);
                py::object p;
                py::object q;
                direct_ = made.equal(real) && py::hash(made) == py::hash(real) &&
                          py::repr(made).cast<std::string>() == "Fraction(-3, 4)" && Parts(real, p, q) &&
                          p.equal(real.attr("numerator")) && q.equal(real.attr("denominator")) &&
                          p.equal(py::int_(-3)) && q.equal(py::int_(4));
            }
        } catch (const py::error_already_set&) {
            direct_ = false;
        }
    }

    py::object Make(const py::object& p, const py::object& q) const
    {
        // Without the direct path, the public constructor is used; it reduces to lowest terms and
        // validates.
        if (!direct_) return type_(p, q);
        // The direct path performs no reduction, so p and q must already be in lowest terms with q
        // positive. For example, Make(2, 4) would give a Fraction that is not equal to Fraction(1,
        // 2).
        const py::tuple none;
        auto* type = reinterpret_cast<PyTypeObject*>(type_.ptr());
        // This calls object's allocator, not Fraction.__new__, so none of Fraction's checks run.
        // reinterpret_steal takes over the new reference, and a null result means the allocator
        // raised.
        py::object made = py::reinterpret_steal<py::object>(PyBaseObject_Type.tp_new(type, none.ptr(), nullptr));
        if (!made) throw py::error_already_set();
        // A descriptor's set function returns nonzero when it fails and leaves the Python error
        // set. That error is then rethrown as it stands.
        if (Py_TYPE(numerator_.ptr())->tp_descr_set(numerator_.ptr(), made.ptr(), p.ptr()) != 0 ||
            Py_TYPE(denominator_.ptr())->tp_descr_set(denominator_.ptr(), made.ptr(), q.ptr()) != 0) {
            throw py::error_already_set();
        }
        return made;
    }

    // The library's fractions carry p and q as decimal texts, turned into ints here.
    py::object Make(const rationary::Fraction& f) const { return Make(IntOf(f.p), IntOf(f.q)); }

    // The numerator and denominator of a Fraction (of the type itself, not
    // a subclass) from its slots; false when they are not read that way.
    bool Parts(const py::handle& x, py::object& p, py::object& q) const
    {
        // Only the exact Fraction type is read this way. A subclass, or a probe that failed,
        // answers false, and the caller then uses the public properties.
        if (!direct_ || Py_TYPE(x.ptr()) != reinterpret_cast<PyTypeObject*>(type_.ptr())) return false;
        // The get function returns a new reference, or null with an error set; the same holds for
        // the denominator below.
        p = py::reinterpret_steal<py::object>(
            Py_TYPE(numerator_.ptr())->tp_descr_get(numerator_.ptr(), x.ptr(), type_.ptr()));
        if (!p) throw py::error_already_set();
        q = py::reinterpret_steal<py::object>(
            Py_TYPE(denominator_.ptr())->tp_descr_get(denominator_.ptr(), x.ptr(), type_.ptr()));
        if (!q) throw py::error_already_set();
        return true;
    }

    bool Direct() const { return direct_; }
    const py::object& Type() const { return type_; }

    // An int from its decimal digits; those of up to 18 digits without
    // Python's own reading of text.
    static py::object IntOf(const std::string& digits)
    {
        // 18 digits, or a sign and 17, always fit a long long, so from_chars cannot overflow
        // there. A text it does not consume completely, such as one with a leading '+', falls
        // through to Python's reader.
        long long value = 0;
        if (digits.size() <= 18) {
            const auto [end, failure] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
            if (failure == std::errc() && end == digits.data() + digits.size()) {
                return py::reinterpret_steal<py::object>(PyLong_FromLongLong(value));
            }
        }
        // Python's reader, in base 10, handles any length. It gives null for a text that is not an
        // integer.
        PyObject* number = PyLong_FromString(digits.c_str(), nullptr, 10);
        if (!number) throw py::error_already_set();
        return py::reinterpret_steal<py::object>(number);
    }

private:
    py::object type_;
    // These stay empty when the class has no such slots.
    py::object numerator_;  // the slot descriptors, when direct_
    py::object denominator_;
    bool direct_ = false;
};

const FractionMaker& Fractions()
{
    // The pointer is never deleted, so the py::objects it holds are never released. That includes
    // interpreter shutdown.
    static const FractionMaker* maker = new FractionMaker();  // lives as long as the interpreter
    return *maker;
}

py::list ListOf(const rationary::FractionList& list)
{
    // A cut list still comes back, with a RuntimeWarning. Stack level 2 attributes the warning to
    // the caller of the Python function. If the warning filters turn warnings into errors, the
    // call fails instead.
    if (list.cut) {
        const std::string message = "the list is cut after " + std::to_string(list.fractions.size()) +
                                    " fractions; a smaller max_den shortens it";
        if (PyErr_WarnEx(PyExc_RuntimeWarning, message.c_str(), 2) != 0) throw py::error_already_set();
    }
    py::list out;
    // Each fraction goes through Make, which takes the library's p and q as already in lowest
    // terms.
    for (const rationary::Fraction& f : list.fractions) out.append(Fractions().Make(f));
    return out;
}

// Runs a library call without the GIL; its InputError becomes ValueError.
template <class Call>
auto Released(Call&& call)
{
    // The GIL release guard lives inside the try. So when the call throws, the GIL is taken back
    // before the catch builds the ValueError. The call must touch no Python object, which is why
    // callers hand it plain C++ strings.
    try {
        py::gil_scoped_release release;
        return call();
    } catch (const rationary::InputError& error) {
        throw py::value_error(error.what());
    }
}

rationary::Bounds BoundsOf(const py::handle& maxDen, const py::handle& maxNum, bool below, bool above)
{
    // An absent max_num (None) leaves maxNumerator unset; max_den is always given here.
    rationary::Bounds bounds;
    bounds.maxDenominator = WholeText(maxDen, "max_den");
    if (!maxNum.is_none()) bounds.maxNumerator = WholeText(maxNum, "max_num");
    bounds.side = SideOf(below, above);
    return bounds;
}

// This wraps the library's ExactRow so that it can be bound as a Python class whose properties
// convert its texts on each read.
struct ExactRowObject {
    rationary::ExactRow row;
};

using rationary::python::SmallInt;

// An int that fits 64 bits in decimal, written in place; nothing when it
// does not fit (or is no int).
std::optional<std::string> SmallIntText(PyObject* value)
{
    // Bools and ints past 64 bits come back as nullopt. The buffer of 24 bytes holds the longest
    // int64 text, "-9223372036854775808", which is 20 characters.
    const auto number = SmallInt(value);
    if (!number) return std::nullopt;
    char digits[24];
    return std::string(digits, std::to_chars(digits, digits + sizeof digits, *number).ptr);
}

// ExactText for the common cases without a detour through str(): a str as
// its UTF-8 bytes, a Fraction or an int that fits 64 bits in digits.
std::string ExactTextFast(PyObject* x, const char* function)
{
    // Only an exact str takes this path; a str subclass goes through ExactText. A str that cannot
    // be encoded in UTF-8 makes PyUnicode_AsUTF8AndSize fail, and the call raises.
    if (PyUnicode_CheckExact(x)) {
        Py_ssize_t size = 0;
        const char* bytes = PyUnicode_AsUTF8AndSize(x, &size);
        if (!bytes) throw py::error_already_set();
        return std::string(bytes, static_cast<std::size_t>(size));
    }
    py::object p;
    py::object q;
    // A Fraction whose two parts fit 64 bits is written as "p/q", for example "-3/4". Otherwise it
    // falls through to the general path.
    if (Fractions().Parts(py::handle(x), p, q)) {
        const auto pText = SmallIntText(p.ptr());
        const auto qText = SmallIntText(q.ptr());
        if (pText && qText) return *pText + "/" + *qText;
    }
    // Bools skip this shortcut and are left to ExactText.
    if (!PyBool_Check(x)) {
        if (const auto text = SmallIntText(x)) return *text;
    }
    return ExactText(py::handle(x), function);
}

std::string WholeTextFast(PyObject* value, const char* name)
{
    // As in ExactTextFast: a bool, or an int past 64 bits, takes the general path, which gives the
    // messages.
    if (!PyBool_Check(value)) {
        if (const auto text = SmallIntText(value)) return *text;
    }
    return WholeText(py::handle(value), name);
}

bool FlagOf(PyObject* value, const char* name)
{
    // Only the two bool objects are taken. 0, 1 and None raise TypeError rather than being read as
    // truth values.
    if (!PyBool_Check(value)) throw py::type_error(std::string(name) + " must be True or False");
    return value == Py_True;
}

// The largest denominator of best() when none is given: that of
// Fraction.limit_denominator().
constexpr std::int64_t kBestMaxDen = 1000000;

// best() for an int, a float or a Fraction and bounds that fit 64 bits, in integers
// from end to end: nothing when one of them does not fit (or is no such
// number), and the text path answers. A bound out of range is left to that
// path too, for its message.
std::optional<py::object> BestOfSmallRatio(PyObject* x, PyObject* maxDen, PyObject* maxNum, rationary::Side side)
{
    // A null maxDen means the argument was not passed at all, so the default of limit_denominator
    // applies.
    std::optional<std::int64_t> maxDenominator = kBestMaxDen;
    if (maxDen) maxDenominator = SmallInt(maxDen);
    // A max_den that is no int, does not fit 64 bits, or is below 1 leaves the answer to the text
    // path. That path either handles it or refuses it with its own message.
    if (!maxDenominator || *maxDenominator < 1) return std::nullopt;
    std::optional<std::int64_t> maxNumerator;
    if (maxNum != Py_None) {
        maxNumerator = SmallInt(maxNum);
        // A negative or oversized max_num is left to the text path in the same way.
        if (!maxNumerator || *maxNumerator < 0) return std::nullopt;
    }
    std::optional<std::int64_t> numerator;
    std::optional<std::int64_t> denominator = 1;
    py::object p;
    py::object q;
    // The three kinds are a Fraction of the exact type (read from its slots), a float (at its
    // exact binary value), and anything else (tried as a 64-bit int).
    if (Fractions().Parts(py::handle(x), p, q)) {
        numerator = SmallInt(p.ptr());
        denominator = SmallInt(q.ptr());
    } else if (PyFloat_Check(x)) {
        rationary::python::Exact exact;
        if (!rationary::python::FloatExact(PyFloat_AS_DOUBLE(x), exact)) {
            // NaN and the infinities raise here, because the text path would have nothing to read
            // either.
            throw py::value_error(rationary::python::NotFiniteMessage(PyFloat_AS_DOUBLE(x)));
        }
        // A finite float whose exact ratio does not fit 64-bit words goes to the text path. Very
        // large or very small magnitudes are examples.
        if (!exact.small) return std::nullopt;
        numerator = exact.a;
        denominator = exact.b;
    } else {
        numerator = SmallInt(x);  // not a bool
    }
    // Parts that do not fit 64 bits end up here, for example a Fraction with a numerator past 64
    // bits.
    if (!numerator || !denominator || *denominator < 1) return std::nullopt;
    // At most some ninety steps of Euclid's algorithm on 64-bit words, a
    // fraction of a microsecond: less than handing the interpreter's lock
    // over and taking it back would cost, so the lock stays held.
    std::optional<rationary::Ratio> best;
    // BestInWords needs lowest terms, d >= 1 and maxDen >= 1, all of which hold here. For example,
    // 0.1 is 3602879701896397/2^55, and with maxDen 10 the result is 1/10.
    if (!maxNumerator && side == rationary::Side::Either) {
        // in lowest terms (an int, a Fraction, a float's odd mantissa over a power of two)
        const auto words = rationary::python::BestInWords(*numerator, *denominator, *maxDenominator);
        best = rationary::Ratio{words.p, words.q};
    } else {
        try {
            // A bound on the numerator, or a chosen side, goes to the library's BestOfRatio
            // instead. Its input errors become ValueError.
            best = rationary::BestOfRatio(*numerator, *denominator, *maxDenominator, maxNumerator, side);
        } catch (const rationary::InputError& error) {
            throw py::value_error(error.what());
        }
    }
    // No fraction qualifies, so the answer is None. The docstring notes this only happens with
    // max_num.
    if (!best) return py::object(py::none());
    const auto intOf = [](std::int64_t v) {
        // PyLong_FromLongLong returns a new reference, or null when memory runs out.
        PyObject* number = PyLong_FromLongLong(v);
        if (!number) throw py::error_already_set();
        return py::reinterpret_steal<py::object>(number);
    };
    // The library's answer is in lowest terms, which Make requires.
    return Fractions().Make(intOf(best->p), intOf(best->q));
}

// Whether v is one number (or None) rather than an array of them: a str,
// bytes, an int, a float, or any numbers.Number (Fraction, Decimal, numpy's
// scalars).
bool IsScalar(PyObject* v)
{
    // The cheap type tests come first; bool passes as a subclass of int.
    if (v == Py_None || PyUnicode_Check(v) || PyBytes_Check(v) || PyLong_Check(v) || PyFloat_Check(v)) return true;
    // An exact Fraction is recognised without the isinstance call.
    if (Py_TYPE(v) == reinterpret_cast<PyTypeObject*>(Fractions().Type().ptr())) return true;
    // The Number class is imported on the first call and kept for the life of the process.
    // release() means its reference is never dropped.
    static const py::handle number = py::object(py::module_::import("numbers").attr("Number")).release();
    // PyObject_IsInstance returns -1 when it raises; that error is passed on.
    const int is = PyObject_IsInstance(v, number.ptr());
    if (is < 0) throw py::error_already_set();
    return is == 1;
}

// best() as a function of the interpreter's own fast calling convention: at
// a microsecond a call, the argument handling of the binding layer would
// cost as much as the query. Arrays and with_error go to rationary._arrays.
PyObject* BestCall(PyObject*, PyObject* const* args, Py_ssize_t count, PyObject* names)
{
    try {
        // count holds the positional arguments. Their values come first in args, followed by one
        // value for each name in the names tuple.
        if (count < 1 || count > 2) {
            throw py::type_error("best() takes 1 or 2 positional arguments (x, max_den) but " + std::to_string(count) +
                                 " were given");
        }
        // maxDen stays null when not given. Each path below supplies 1000000 on its own.
        PyObject* maxDen = count == 2 ? args[1] : nullptr;
        PyObject* maxNum = Py_None;
        PyObject* below = Py_False;
        PyObject* above = Py_False;
        PyObject* withError = Py_False;
        PyObject* jobs = nullptr;
        // The keyword-only arguments, each with where its value goes.
        struct Keyword {
            std::string_view name;
            PyObject** value;
        };
        // Each keyword-only name maps to the local variable that receives its value.
        const Keyword optional[] = {
            {"max_num", &maxNum}, {"below", &below}, {"above", &above}, {"with_error", &withError}, {"jobs", &jobs}};
        const Py_ssize_t keywords = names ? PyTuple_GET_SIZE(names) : 0;
        for (Py_ssize_t i = 0; i < keywords; ++i) {
            const char* name = PyUnicode_AsUTF8(PyTuple_GET_ITEM(names, i));
            if (!name) throw py::error_already_set();
            // Keyword values follow the positional ones in args, in the order of names.
            PyObject* value = args[count + i];
            const std::string_view key(name);
            if (key == "max_den") {
                // max_den can be given both by position and by keyword; the second value is
                // refused, as Python's own calls do.
                if (maxDen) throw py::type_error("best() got multiple values for argument 'max_den'");
                maxDen = value;
            } else if (key == "x") {
                throw py::type_error("best() got some positional-only arguments passed as keyword arguments: 'x'");
            } else {
                const auto slot = std::find_if(std::begin(optional), std::end(optional),
                                               [&](const Keyword& k) { return k.name == key; });
                if (slot == std::end(optional)) {
                    throw py::type_error("best() got an unexpected keyword argument '" + std::string(key) + "'");
                }
                *slot->value = value;
            }
        }
        // with_error, or an array anywhere, sends the call to rationary._arrays. The flags and
        // jobs pass through unchecked, so that module validates them itself.
        if (withError != Py_False || !IsScalar(args[0]) || (maxDen && !IsScalar(maxDen)) || !IsScalar(maxNum)) {
            const py::object call = py::module_::import("rationary._arrays").attr("best");
            py::object answer =
                call(py::handle(args[0]), maxDen ? py::handle(maxDen) : py::int_(kBestMaxDen),
                     py::arg("max_num") = py::handle(maxNum), py::arg("below") = py::handle(below),
                     py::arg("above") = py::handle(above), py::arg("with_error") = py::handle(withError),
                     py::arg("jobs") = jobs ? py::reinterpret_borrow<py::object>(jobs) : py::object(py::int_(1)));
            // release() hands the new reference to the interpreter as the return value.
            return answer.release().ptr();
        }
        if (jobs) {
            // jobs only has its type checked here, since one number needs no threads. A bool is
            // refused even though it is an int.
            if (PyBool_Check(jobs) || !PyLong_Check(jobs)) throw py::type_error("jobs must be an int");
        }
        const rationary::Side side = SideOf(FlagOf(below, "below"), FlagOf(above, "above"));
        // An empty optional means the 64-bit path could not take these arguments. The text path
        // below then answers or raises.
        if (auto best = BestOfSmallRatio(args[0], maxDen, maxNum, side)) {
            return best->release().ptr();
        }
        // The general path converts the number and the bounds to texts and asks the library's Best
        // with the GIL released.
        const std::string text = ExactTextFast(args[0], "best");
        rationary::Bounds bounds;
        bounds.maxDenominator = maxDen ? WholeTextFast(maxDen, "max_den") : std::to_string(kBestMaxDen);
        if (maxNum != Py_None) bounds.maxNumerator = WholeTextFast(maxNum, "max_num");
        bounds.side = side;
        const auto best = Released([&] { return rationary::Best(text, bounds); });
        return (best ? Fractions().Make(*best) : py::object(py::none())).release().ptr();
    } catch (py::error_already_set& error) {
        // Each C++ exception is turned back into the Python error it stands for. The nullptr
        // returned after that tells the interpreter that the call raised.
        error.restore();
    } catch (const py::builtin_exception& error) {
        error.set_error();
    } catch (const std::exception& error) {
        PyErr_SetString(PyExc_RuntimeError, error.what());
    }
    return nullptr;
}

// The first line, then "--" and a blank line, is CPython's layout for a text signature. inspect
// reads the signature from it, and __doc__ shows the text after it.
constexpr const char* kBestDoc =
    R"doc(best(x, /, max_den=1000000, *, max_num=None, below=False, above=False, with_error=False, jobs=1)
--

The fraction closest to x with a denominator up to max_den, a fractions.Fraction.

With no other bound it is exactly Fraction(x).limit_denominator(max_den),
max_den 1000000 by default as there: at a tie the fraction with the smaller
denominator. max_num bounds |p|; below=True or above=True keeps to that side
of x. None when no fraction qualifies (only possible with max_num).

x is a str in the exact syntax ("3.14159", "0.1(6)", "2.5e-3", "355/113",
"[3; 7, 16]"), an int, a float (its exact binary value, as Fraction(x)
reads it; nan and the infinities raise ValueError), a numpy scalar, a
Fraction or a Decimal; a text that is not a number raises ValueError.

>>> best("3.14159", max_den=100)
Fraction(311, 99)
>>> best("3.14159", max_den=100, above=True)
Fraction(22, 7)
>>> best("0.1(6)")
Fraction(1, 6)
>>> best(0.1, 10), best(0.1)
(Fraction(1, 10), Fraction(1, 10))

With with_error=True the answer comes with its error c - x as a float:

>>> best(0.1, 10, with_error=True)
(Fraction(1, 10), -5.551115123125783e-18)

x may be an array (a numpy array, a list, a pandas Series; numpy is needed
for these), and so may max_den and max_num, broadcast against x: the
answer is then (p, q), or (p, q, error) with with_error=True, arrays of x's
shape. p and q are int64 where every answer fits 64 bits, else arrays of
Python ints (dtype object); where no fraction qualifies, p = q = 0 and the
error is nan. Each element is what the call on that element alone gives.
jobs threads share the work (0: one per processor); the GIL is released.

>>> p, q = best([0.5, 3.14159, "1/3"], max_den=100)
>>> p.tolist(), q.tolist()
([1, 311, 1], [2, 99, 3])
)doc";

// The cast through void(*)() avoids a direct cast between function pointer types. The flags tell
// the interpreter to call BestCall with the fastcall arguments. The struct must outlive the
// function object, which it does as a static.
PyMethodDef kBestMethod = {"best", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(&BestCall)),
                           METH_FASTCALL | METH_KEYWORDS, kBestDoc};

}  // namespace

PYBIND11_MODULE(_rationary, m)
{
    m.doc() = "The fractions that best approximate a number (the Rationary engine).";
    // This is the library's version string.
    m.attr("__version__") = rationary::Version();

    py::class_<rationary::Row>(m, "Row", R"doc(One fraction of the window's list.

p, q: the fraction p/q in lowest terms; fraction, ratio, value: the window's
three texts; decimals: how many leading decimals the value shares with the
number, or None when the fraction equals it.

>>> row = hurwitz("3.14159")[1]
>>> row.p, row.q, row.fraction, row.ratio, row.value, row.decimals
(22, 7, '22 / 7', 'E/M=0.138837456703186', '3.14285714285714 (2 zc)', 2)
)doc")
        .def_readonly("p", &rationary::Row::p)
        .def_readonly("q", &rationary::Row::q)
        .def_readonly("fraction", &rationary::Row::fraction)
        .def_readonly("ratio", &rationary::Row::ratio)
        .def_readonly("value", &rationary::Row::value)
        .def_property_readonly("decimals", &DecimalsOf)
        .def("__repr__", &RowRepr)
        .def(
            "__eq__",
            [](const rationary::Row& a, const rationary::Row& b) {
                // Every field counts for equality. The hash below covers the same fields, so equal
                // rows hash alike.
                return a.p == b.p && a.q == b.q && a.fraction == b.fraction && a.ratio == b.ratio &&
                       a.value == b.value && a.decimals == b.decimals;
            },
            py::arg("other"))
        .def("__hash__", [](const rationary::Row& row) {
            return py::hash(py::make_tuple(row.p, row.q, row.fraction, row.ratio, row.value, row.decimals));
        });

    // dynamic_attr gives Answer instances a __dict__, so Python code can set attributes on them.
    py::class_<rationary::Answer>(m, "Answer", py::dynamic_attr(), R"doc(The window's list for one number.

Iterating gives the rows (Row) in increasing q; error is None, or the message
the window shows when the number is too large for the denominators left, with
the rows found before it kept.

>>> answer = hurwitz("3.14159")
>>> [row.fraction for row in answer]
['3 / 1', '22 / 7', '355 / 113', '9563 / 3044', '76149 / 24239']
>>> answer.error is None
True

In a notebook it shows as its error plot (each row at (q, |x - p/q|) on
log-log axes, with the Hurwitz curve): error_plot() gives it, plot() draws
it with matplotlib.
)doc")
        .def_readonly("rows", &rationary::Answer::rows)
        .def_readonly("error", &rationary::Answer::error)
        .def("__len__", [](const rationary::Answer& answer) { return answer.rows.size(); })
        .def(
            "__iter__",
            [](const rationary::Answer& answer) { return py::make_iterator(answer.rows.begin(), answer.rows.end()); },
            py::keep_alive<0, 1>())
        .def(
            "__getitem__",
            [](const rationary::Answer& answer, py::ssize_t index) {
                const auto size = static_cast<py::ssize_t>(answer.rows.size());
                // This is Python's negative indexing: -1 is the last row, and anything still out
                // of range raises IndexError.
                if (index < 0) index += size;
                if (index < 0 || index >= size) throw py::index_error("row index out of range");
                return answer.rows[static_cast<std::size_t>(index)];
            },
            py::arg("index"))
        .def("__repr__", [](const rationary::Answer& answer) {
            std::string out = "Answer([";
            for (std::size_t i = 0; i < answer.rows.size(); ++i) {
                if (i > 0) out += ", ";
                out += RowRepr(answer.rows[i]);
            }
            // error is None or the message text, shown through repr.
            out += "], error=" + py::repr(py::cast(answer.error)).cast<std::string>() + ")";
            return out;
        });

    m.def(
        "_hurwitz_entry",
        [](const py::handle& x, const py::handle& maxDen, const std::string& separator, bool lenient) {
            // The inputs are checked in this order: entry text, separator, then max_den. The first
            // bad one raises before any parsing.
            const std::string text = EntryText(x);
            const char sep = SeparatorOf(separator);
            const std::int64_t limit = WindowMaxDen(maxDen);
            if (!lenient) {
                // A reason comes back for a text that the window's list would not read as a plain
                // number. Without lenient, that text is refused rather than read the way the entry
                // reads it.
                if (const auto refusal = rationary::PlainNumberRefusal(text)) {
                    throw py::value_error("not a number: " + *refusal +
                                          " (the window's list reads digits with one '.' or ',' at most: "
                                          "pass exact=True to read it exactly, or lenient=True to read it as the "
                                          "window's entry does)");
                }
            }
            rationary::Answer answer;
            {
                // The GIL is released while Hurwitz runs, since text and sep are plain C++ values.
                py::gil_scoped_release release;
                answer = rationary::Hurwitz(text, sep);
            }
            // The rows come by increasing q: max_den ends the list early.
            std::erase_if(answer.rows, [&](const rationary::Row& row) { return row.q > limit; });
            return answer;
        },
        py::arg("x"), py::arg("max_den"), py::arg("separator"), py::arg("lenient"));

    py::class_<ExactRowObject>(m, "ExactRow", R"doc(One fraction of the window's list decided exactly.

p, q: the fraction; fraction: "p / q"; error: c - x exactly rounded to six
digits; ppm: the error in millionths of |x|, '0' when the fraction equals x
(for x = 0 too, whose list is 0 / 1 alone); ratio: the error over the Hurwitz
bound; decimals: the decimals shared with x (None when the fraction equals
x).

>>> hurwitz("0", exact=True)[0].ppm
'0'


>>> row = hurwitz("3.14159", exact=True)[1]
>>> row.p, row.q, row.fraction, row.error, row.ratio
(22, 7, '22 / 7', '+0.00126714', '0.138837')
)doc")
        .def_property_readonly("p", [](const ExactRowObject& r) { return FractionMaker::IntOf(r.row.fraction.p); })
        .def_property_readonly("q", [](const ExactRowObject& r) { return FractionMaker::IntOf(r.row.fraction.q); })
        .def_property_readonly("fraction", [](const ExactRowObject& r) { return r.row.fractionText; })
        .def_property_readonly("error", [](const ExactRowObject& r) { return r.row.error; })
        .def_property_readonly("ppm", [](const ExactRowObject& r) { return r.row.ppm; })
        .def_property_readonly("ratio", [](const ExactRowObject& r) { return r.row.ratio; })
        .def_property_readonly("decimals", [](const ExactRowObject& r) { return r.row.decimals; })
        .def("__repr__", [](const ExactRowObject& r) {
            // The fraction's p and q are decimal texts here, so they are joined without quotes.
            return "ExactRow(p=" + r.row.fraction.p + ", q=" + r.row.fraction.q +
                   ", fraction=" + py::repr(py::str(r.row.fractionText)).cast<std::string>() +
                   ", error=" + py::repr(py::str(r.row.error)).cast<std::string>() +
                   ", ppm=" + py::repr(py::cast(r.row.ppm)).cast<std::string>() +
                   ", ratio=" + py::repr(py::str(r.row.ratio)).cast<std::string>() +
                   ", decimals=" + py::repr(py::cast(r.row.decimals)).cast<std::string>() + ")";
        });

    m.def(
        "_hurwitz_exact",
        [](const py::handle& x, const py::handle& maxDen, const std::string& separator) {
            // Unlike the window's entry, any exact number is taken, and max_den has no 99999
            // ceiling.
            const std::string text = ExactText(x, "hurwitz");
            const std::string limit = WholeText(maxDen, "max_den");
            const char sep = SeparatorOf(separator);
            const auto rows = Released([&] { return rationary::HurwitzExact(text, limit, sep); });
            py::list out;
            // Each library row is copied into a Python ExactRow.
            for (const auto& row : rows) out.append(py::cast(ExactRowObject{row}));
            return out;
        },
        py::arg("x"), py::arg("max_den"), py::arg("separator"));

    {
        py::object best =
            py::reinterpret_steal<py::object>(PyCFunction_NewEx(&kBestMethod, m.ptr(), m.attr("__name__").ptr()));
        if (!best) throw py::error_already_set();
        m.add_object("best", best);
    }

    // The scalar queries behind rationary's own functions (rationary/__init__.py).
    const auto list = [&m](const char* name, const char* function, auto query) {
        m.def(name, [function, query](const py::handle& x, const py::handle& maxDen, const py::handle& maxNum,
                                      bool below, bool above) {
            const std::string text = ExactText(x, function);
            const rationary::Bounds bounds = BoundsOf(maxDen, maxNum, below, above);
            return ListOf(Released([&] { return query(text, bounds); }));
        });
    };
    list("_convergents", "convergents", &rationary::Convergents);
    list("_semiconvergents", "semiconvergents", &rationary::Semiconvergents);
    list("_best_all", "best_all", &rationary::BestAll);
    // The tolerance is read as an exact number, the same way as x.
    m.def("_simplest", [](const py::handle& x, const py::handle& tolerance, bool below, bool above) {
        const std::string text = ExactText(x, "simplest");
        const std::string within = ExactText(tolerance, "simplest");
        const rationary::Side side = SideOf(below, above);
        return Fractions().Make(Released([&] { return rationary::Simplest(text, within, side); }));
    });
    m.def("_grid", [](const py::handle& x, const py::handle& denominator, bool below, bool above) {
        const std::string text = ExactText(x, "grid");
        // The grid's denominator must be a whole number; WholeText raises TypeError for anything
        // else.
        const std::string on = WholeText(denominator, "denominator");
        const rationary::Side side = SideOf(below, above);
        return Fractions().Make(Released([&] { return rationary::Grid(text, on, side); }));
    });
    // x exactly, as a Fraction.
    m.def("_exact", [](const py::handle& x, const char* function) {
        const std::string text = ExactText(x, function);
        // ParseNumber's result goes through Make, so x comes back as a Fraction in lowest terms.
        return Fractions().Make(Released([&] { return rationary::ParseNumber(text); }));
    });
    // c - x as the nearest double (the error of a scalar answer c, given as
    // its numerator and denominator texts), a real number's too.
    m.def("_error", [](const py::handle& x, const std::string& p, const std::string& q, const char* function) {
        const std::string text = ExactText(x, function);
        // p and q are taken as texts, so an answer of any size can be passed back in.
        return Released([&] { return rationary::ErrorOf(text, rationary::Fraction{p, q}); });
    });

    // The array functions are defined last, on the same module.
    rationary::python::DefineArrays(m);
}

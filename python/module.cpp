// The Python module rationary._rationary, which rationary/__init__.py
// re-exports: the library's calls with Python's own types at the edges.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <string>
#include <utility>

#include "rationary/rationary.h"

namespace py = pybind11;

namespace {

// The text of x for the window's entry: a str (as UTF-8) or bytes as they
// stand, an int in decimal, a Decimal in fixed notation (the entry has no
// exponent). Anything else is refused with the types that are taken.
std::string EntryText(const py::handle& x)
{
    if (py::isinstance<py::str>(x)) return x.cast<std::string>();
    if (py::isinstance<py::bytes>(x)) return x.cast<std::string>();
    if (py::isinstance<py::bool_>(x)) throw py::type_error("hurwitz() takes a str, bytes, int or Decimal, not bool");
    if (py::isinstance<py::int_>(x)) return py::str(x).cast<std::string>();
    const py::object decimal = py::module_::import("decimal").attr("Decimal");
    if (py::isinstance(x, decimal)) {
        if (!x.attr("is_finite")().cast<bool>()) throw py::value_error("the number must be finite");
        return py::str(py::module_::import("builtins").attr("format")(x, "f")).cast<std::string>();
    }
    throw py::type_error("hurwitz() takes a str, bytes, int or Decimal, not " +
                         py::str(py::type::handle_of(x).attr("__name__")).cast<std::string>());
}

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
    return row.decimals < 0 ? py::object(py::none()) : py::object(py::int_(row.decimals));
}

std::string RowRepr(const rationary::Row& row)
{
    return "Row(p=" + std::to_string(row.p) + ", q=" + std::to_string(row.q) +
           ", fraction=" + py::repr(py::str(row.fraction)).cast<std::string>() +
           ", ratio=" + py::repr(py::str(row.ratio)).cast<std::string>() +
           ", value=" + py::repr(py::str(row.value)).cast<std::string>() +
           ", decimals=" + py::repr(DecimalsOf(row)).cast<std::string>() + ")";
}

}  // namespace

PYBIND11_MODULE(_rationary, m)
{
    m.doc() = "The fractions that best approximate a number (the Rationary engine).";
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
        .def("__eq__",
             [](const rationary::Row& a, const rationary::Row& b) {
                 return a.p == b.p && a.q == b.q && a.fraction == b.fraction && a.ratio == b.ratio &&
                        a.value == b.value && a.decimals == b.decimals;
             })
        .def("__hash__", [](const rationary::Row& row) {
            return py::hash(py::make_tuple(row.p, row.q, row.fraction, row.ratio, row.value, row.decimals));
        });

    py::class_<rationary::Answer>(m, "Answer", R"doc(The window's list for one number.

Iterating gives the rows (Row) in increasing q; error is None, or the message
the window shows when the number is too large for the denominators left, with
the rows found before it kept.

>>> answer = hurwitz("3.14159")
>>> [row.fraction for row in answer]
['3 / 1', '22 / 7', '355 / 113', '9563 / 3044', '76149 / 24239']
>>> answer.error is None
True
)doc")
        .def_readonly("rows", &rationary::Answer::rows)
        .def_readonly("error", &rationary::Answer::error)
        .def("__len__", [](const rationary::Answer& answer) { return answer.rows.size(); })
        .def(
            "__iter__",
            [](const rationary::Answer& answer) { return py::make_iterator(answer.rows.begin(), answer.rows.end()); },
            py::keep_alive<0, 1>())
        .def("__getitem__",
             [](const rationary::Answer& answer, py::ssize_t index) {
                 const auto size = static_cast<py::ssize_t>(answer.rows.size());
                 if (index < 0) index += size;
                 if (index < 0 || index >= size) throw py::index_error("row index out of range");
                 return answer.rows[static_cast<std::size_t>(index)];
             })
        .def("__repr__", [](const rationary::Answer& answer) {
            std::string out = "Answer([";
            for (std::size_t i = 0; i < answer.rows.size(); ++i) {
                if (i > 0) out += ", ";
                out += RowRepr(answer.rows[i]);
            }
            out += "], error=" + py::repr(py::cast(answer.error)).cast<std::string>() + ")";
            return out;
        });

    m.def(
        "_hurwitz_entry",
        [](const py::handle& x, const std::string& separator) {
            const std::string text = EntryText(x);
            const char sep = SeparatorOf(separator);
            py::gil_scoped_release release;
            return rationary::Hurwitz(text, sep);
        },
        py::arg("x"), py::arg("separator") = ".");
}

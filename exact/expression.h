// The expression syntax of the queries, read into a tree and nothing more:
// what the tree's values are is for an evaluator (evaluate.h gives the
// exact one) to decide.
//
// Syntax (white space, a blank or a tab, is allowed between any two tokens):
//
//   expression = term (("+" | "-") term)*
//   term       = unary (("*" | "/") unary)*
//   unary      = ("+" | "-")* power
//   power      = primary ["^" unary]          (right-associative: 2^3^2 = 2^9)
//   primary    = number | "(" expression ")" | name ["(" arguments ")"]
//              | mixed | cfrac
//   arguments  = expression ("," expression)*
//   number     = decimal | hex
//   decimal    = digits [sep [digits] ["(" digits ")"]] [exponent]
//              | sep digits ["(" digits ")"] [exponent]
//   hex        = "0" ("x" | "X") hexdigits ["." [hexdigits]] [("p" | "P") [sign] digits]
//              | "0" ("x" | "X") "." hexdigits [("p" | "P") [sign] digits]
//   mixed      = digits blank+ digits ws* "/" ws* digits     (2 11/16: 2 + 11/16)
//   cfrac      = "[" [sign] digits [";" [sign] digits ("," [sign] digits)*] "]"
//   digits     = digit ("_"? digit)*     exponent = ("e" | "E") [sign] digits
//   sep        = "." | ","  (only "." inside a function's arguments, where
//                            "," separates them)
//   name       = letter (letter | digit | "_")*   (ASCII, case-sensitive)
//
// So unary minus binds more loosely than "^" (-3^2 is -9) and an exponent
// may carry its own sign (2^-2). There is no implicit product: "2 3" is
// refused, but for a mixed number, which stands as a whole term: it may be
// signed, added and subtracted (-2 5/8 is -21/8), and needs parentheses as
// an operand of "*", "/" or "^". A mixed number's fraction is below 1.
// A continued fraction's terms after the first are all at least 1, or, as
// the continued fraction of a negative number is written, all at most -1
// after a first term of 0 or below ([-3; -7] is -22/7).
//
// The parser knows the names of a vocabulary (functions with their number
// of arguments, and names that take none), so that a refusal can list
// them; it computes nothing but the literals' exact values.
//
// Limits: a text of at most kMaxTextLength characters, nesting (brackets,
// calls and the right operands of "^") at most kMaxNestingDepth deep, and
// the literals' exponents bounded, so that no literal is larger than the
// evaluators' size limit can take.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "fraction.h"

namespace rationary::exact {

inline constexpr std::size_t kMaxTextLength = 10000;   // characters of a number's text
inline constexpr unsigned kMaxExponent = 10000;        // the magnitude of a decimal exponent
inline constexpr unsigned kMaxBinaryExponent = 40000;  // the magnitude of a hexadecimal float's exponent
inline constexpr std::size_t kMaxNestingDepth = 100;

struct Refusal {
    std::string message;       // one line, without the text itself
    std::size_t position = 0;  // 1-based byte of the offending character; 0 when none
};

enum class NodeKind { Literal, Negate, Add, Subtract, Multiply, Divide, Power, Call };

struct Node {
    NodeKind kind = NodeKind::Literal;
    // The 1-based byte of the node's operator, of its literal's first
    // character or of its name: where a message about it points.
    std::size_t position = 0;
    // The 1-based byte where its text begins (its left operand's, its
    // sign's, its name's): where a message about it as an argument points.
    std::size_t start = 0;
    Fraction value;  // a Literal's exact value
    // A Call's name; a name written without parentheses is a Call without
    // arguments (parenthesised false).
    std::string name;
    bool parenthesised = false;
    // The operands by index into Expression::nodes: one for Negate, left
    // and right for the binary kinds, a Call's arguments in order.
    std::vector<std::size_t> operands;
};

// The nodes in postorder: every node after its operands, the root last.
// An evaluator can walk them in order, with no recursion.
struct Expression {
    std::vector<Node> nodes;
    const Node& Root() const { return nodes.back(); }
};

// A name the parser accepts: a function of minArguments to maxArguments
// arguments, or with takesArguments false a name that stands alone.
struct NameEntry {
    std::string_view name;
    bool takesArguments = true;
    std::size_t minArguments = 1;
    std::size_t maxArguments = 1;
};
using Vocabulary = std::span<const NameEntry>;

using ExpressionResult = std::variant<Expression, Refusal>;

// The tree of text, or the refusal that names the first character that
// does not fit, its position and everything that could stand there.
ExpressionResult ParseExpression(std::string_view text, Vocabulary vocabulary);

// The character as a message names it: 'x' for printable ASCII, else its
// byte value, so that no input byte reaches a terminal.
std::string CharacterName(char c);

}  // namespace rationary::exact

// expr.cpp: expression-tree nodes and their reader from the pack's JSON.
#include "pack/expr.h"

#include <array>
#include <charconv>
#include <cmath>
#include <new>

#include "text/num_text.h"

namespace qd {

namespace {

// Turns JSON expression objects into immutable trees and supplies the builders that wrap children
// in shared handles. The two public readers enter a pair of mutually recursive functions, one for
// a single node and one for a list, and calls of named functions branch off into a third. Children
// are read before their parent is built, and the first failure travels up unchanged as a plain
// message, so no partial tree gets out. The constant name table serves both directions, from name
// to function and back.
struct FunctionName {
  std::string_view name;
  ExprFunction function;
};

// Exact, case-sensitive names. "LambertW" reads as the principal branch
// here; its branch argument may turn it into the lower one.
constexpr std::array<FunctionName, 15> kFunctionNames = {{
    {"sin", ExprFunction::Sin},
    {"cos", ExprFunction::Cos},
    {"tan", ExprFunction::Tan},
    {"asin", ExprFunction::Asin},
    {"acos", ExprFunction::Acos},
    {"atan", ExprFunction::Atan},
    {"exp", ExprFunction::Exp},
    {"expm1", ExprFunction::Expm1},
    {"log", ExprFunction::Log},
    {"log1p", ExprFunction::Log1p},
    {"Abs", ExprFunction::Abs},
    {"sinh", ExprFunction::Sinh},
    {"cosh", ExprFunction::Cosh},
    {"tanh", ExprFunction::Tanh},
    {"LambertW", ExprFunction::LambertW},
}};

ExprRef share(ExprNode node) { return std::make_shared<const ExprNode>(std::move(node)); }

// Keeps the order of the nodes, which matters for a call, whose first argument is the one
// evaluated. Each node is moved into its own allocation, so its subtree is not copied.
std::vector<ExprRef> share_all(std::vector<ExprNode> nodes) {
  std::vector<ExprRef> out;
  out.reserve(nodes.size());
  for (ExprNode& n : nodes) out.push_back(share(std::move(n)));
  return out;
}


// The shortest text that reads back as x: 2, 0.5, 1e+100, inf.
std::string shortest_text(double x) {
  // The longest shortest form of a double has 24 characters, as in -1.7976931348623157e+308, so 64
  // leave ample room.
  std::array<char, 64> buf{};
  auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), x);
  if (ec != std::errc()) return "?";
  return std::string(buf.data(), end);
}

// Declared ahead because lists hold nodes and nodes hold lists.
ExprResult<ExprNode> read_node(const JsonValue& json);

// The items of an array member, each read as a node.
ExprResult<std::vector<ExprNode>> read_expr_list(const JsonValue& json) {
  const JsonArray* items = json.as_array();
  if (items == nullptr) return "bad list";
  std::vector<ExprNode> out;
  out.reserve(items->size());
  for (const JsonValue& item : *items) {
    ExprResult<ExprNode> n = read_node(item);
    // The message carries no index of the failing item; the nodes read before it are dropped with
    // the vector.
    if (!n.ok()) return n.error();
    out.push_back(std::move(*n));
  }
  // An empty array is a valid empty list here. Sums and products accept it, while powers and calls
  // check the size themselves.
  return out;
}

ExprResult<ExprNode> read_call(const JsonObject& obj) {
  const JsonValue* f = obj.find("f");
  const JsonValue* a = obj.find("a");
  // Reached for any object that matched no earlier key, so {} ends here as an unknown node.
  if (f == nullptr || a == nullptr) return "unknown expression node";
  const std::string* name = f->as_string();
  if (name == nullptr) return "unsupported function ";
  const FunctionName* found = nullptr;
  for (const FunctionName& fn : kFunctionNames) {
    if (fn.name == *name) found = &fn;
  }
  if (found == nullptr) return "unsupported function " + *name;
  ExprFunction function = found->function;

  // The branch is settled on the raw JSON before the arguments are read, so a bad branch is
  // reported ahead of an error inside the first argument. With {"n": -1} the function becomes
  // LambertWLower, {"n": 0} leaves it as it is, and {"n": 1} gives "unsupported LambertW branch
  // 1".
  if (function == ExprFunction::LambertW) {
    const JsonArray* items = a->as_array();
    // Catches an empty or non-array "a" first, so LambertW gives this message where other
    // functions give "bad arguments" or "bad list".
    if (items == nullptr || items->empty() || items->size() > 2) return "bad LambertW arguments";
    if (items->size() == 2) {
      const JsonValue* branch_json = (*items)[1].find("n");
      const std::string* text = branch_json == nullptr ? nullptr : branch_json->as_number_text();
      std::optional<double> branch = text == nullptr ? std::nullopt : num_read_double(*text);
      if (!branch) return "bad LambertW branch";
      if (*branch == -1.0) {
        function = ExprFunction::LambertWLower;
      } else if (*branch != 0.0) {
        return "unsupported LambertW branch " + shortest_text(*branch);
      }
    }
  }

  // Every item must read as a node, even those past the first, and all are kept in the call.
  ExprResult<std::vector<ExprNode>> args = read_expr_list(*a);
  if (!args.ok()) return args.error();
  // Evaluation reads the first argument; a call without one cannot be valued.
  if (args->empty()) return "bad arguments";
  return ExprNode::call(function, std::move(*args));
}

ExprResult<ExprNode> read_node(const JsonValue& json) {
  const JsonObject* obj = json.as_object();
  if (obj == nullptr) return "an expression node must be an object";

  // The first key that applies decides, in this order, whatever else the
  // object holds.
  if (const JsonValue* n = obj->find("n")) {
    std::optional<double> x = n->finite_number();
    if (!x) return "bad number";
    return ExprNode::number(*x);
  }
  // A "k" that is not a string falls through to the later keys, whereas a string that names no
  // constant fails at once.
  if (const JsonValue* k = obj->find("k"); k != nullptr && k->is_string()) {
    const std::string& name = *k->as_string();
    // The doubles nearest e and pi.
    if (name == "e") return ExprNode::number(2.718281828459045);
    if (name == "pi") return ExprNode::number(3.141592653589793);
    return "unknown constant " + name;
  }
  if (const JsonValue* q = obj->find("q"); q != nullptr && q->is_array()) {
    const JsonArray& items = *q->as_array();
    if (items.size() < 2) return "bad ratio";
    // An item without a finite number takes its default, 0 above and 1 below, and items past the
    // second are ignored. The quotient is not formed here.
    return ExprNode::ratio(items[0].finite_number().value_or(0.0),
                           items[1].finite_number().value_or(1.0));
  }
  if (const JsonValue* c = obj->find("c")) {
    const JsonArray* items = c->as_array();
    if (items == nullptr || items->size() < 2) return "bad complex";
    return ExprNode::complex((*items)[0].finite_number().value_or(0.0),
                             (*items)[1].finite_number().value_or(0.0));
  }
  if (const JsonValue* s = obj->find("s")) {
    const std::string* name = s->as_string();
    if (name == nullptr) return "bad symbol";
    return ExprNode::symbol(*name);
  }
  if (const JsonValue* terms = obj->find("+")) {
    ExprResult<std::vector<ExprNode>> items = read_expr_list(*terms);
    if (!items.ok()) return items.error();
    return ExprNode::sum(std::move(*items));
  }
  if (const JsonValue* factors = obj->find("*")) {
    ExprResult<std::vector<ExprNode>> items = read_expr_list(*factors);
    if (!items.ok()) return items.error();
    return ExprNode::product(std::move(*items));
  }
  if (const JsonValue* parts = obj->find("^")) {
    ExprResult<std::vector<ExprNode>> items = read_expr_list(*parts);
    if (!items.ok()) return items.error();
    std::vector<ExprNode>& v = *items;
    // Also protects the indexing below: the size is unsigned, so with one item v.size() - 2 would
    // wrap around. Given [a, b, c], the result is b^c.
    if (v.size() < 2) return "bad power";
    // A well-formed pack has exactly two; with more, the last two count.
    return ExprNode::power(std::move(v[v.size() - 2]), std::move(v[v.size() - 1]));
  }
  return read_call(*obj);
}

}  // namespace

std::string_view expr_function_name(ExprFunction f) {
  // The lower branch has no row in the table, so without this line it would come out as "?".
  if (f == ExprFunction::LambertWLower) return "LambertW";
  for (const FunctionName& fn : kFunctionNames) {
    if (fn.function == f) return fn.name;
  }
  return "?";
}

// The builders check nothing: a zero denominator or an empty argument list is stored as given. The
// size checks belong to the reader, and code that builds trees directly must make its own.
ExprNode ExprNode::number(double value) { return ExprNode(Number{value}); }
ExprNode ExprNode::ratio(double num, double den) { return ExprNode(Ratio{num, den}); }
ExprNode ExprNode::complex(double re, double im) { return ExprNode(Complex{re, im}); }
ExprNode ExprNode::symbol(std::string name) { return ExprNode(Symbol{std::move(name)}); }
ExprNode ExprNode::sum(std::vector<ExprNode> terms) {
  return ExprNode(Sum{share_all(std::move(terms))});
}
ExprNode ExprNode::product(std::vector<ExprNode> factors) {
  return ExprNode(Product{share_all(std::move(factors))});
}
ExprNode ExprNode::power(ExprNode base, ExprNode exponent) {
  return ExprNode(Power{share(std::move(base)), share(std::move(exponent))});
}
ExprNode ExprNode::call(ExprFunction function, std::vector<ExprNode> args) {
  return ExprNode(Call{function, share_all(std::move(args))});
}

// Allocation failure deep in the recursion is turned into an ordinary message here; unwinding
// frees the nodes built so far, since vectors and shared handles own them.
ExprResult<ExprNode> expr_node_from_json(const JsonValue& json) {
  try {
    return read_node(json);
  } catch (const std::bad_alloc&) {
    return "out of memory";
  }
}

// Needs its own guard because it enters the list reader directly. An empty array succeeds with an
// empty vector.
ExprResult<std::vector<ExprNode>> expr_node_list_from_json(const JsonValue& json) {
  try {
    return read_expr_list(json);
  } catch (const std::bad_alloc&) {
    return "out of memory";
  }
}

}  // namespace qd

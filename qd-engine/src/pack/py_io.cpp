#include "pack/py_io.h"

#include <algorithm>
#include <new>
#include <vector>

#include "runtime/py_ops.h"
#include "runtime/py_text.h"
#include "runtime/pympf.h"
#include "runtime/py_symbolic.h"

namespace qd {

PyValue py_from_input(const InputArg& arg) {
  switch (arg.kind()) {
    case InputArgKind::Float:
      return PyValue::from_float(*arg.as_float());
    case InputArgKind::Int:
      return PyValue::from_int(*arg.as_int());
    case InputArgKind::Text:
      // The input's own str: a body changes no str it is handed.
      if (const PyValue* str = arg.as_str()) return *str;
      return py_str_new(std::string());
    case InputArgKind::Bool:
      return PyValue::from_bool(*arg.as_bool());
    case InputArgKind::Vector:
      return py_list_from_floats(*arg.as_vector());
    case InputArgKind::Matrix: {
      PyValues rows;
      rows.reserve(arg.as_matrix()->size());
      for (const std::vector<double>& row : *arg.as_matrix()) rows.push_back(py_list_from_floats(row));
      return py_list_new(std::move(rows));
    }
    case InputArgKind::Edges: {
      PyValues edges;
      edges.reserve(arg.as_edges()->size());
      for (const Edge& e : *arg.as_edges()) {
        PyValues items = {py_str_new(e.u), py_str_new(e.v)};
        if (e.weight) items.push_back(PyValue::from_float(*e.weight));
        edges.push_back(py_tuple_new(std::move(items)));
      }
      return py_list_new(std::move(edges));
    }
  }
  return PyValue::from_float(0.0);
}

namespace {

// Adding 0.0 turns -0.0 into 0.0; a non-finite value becomes null.
JsonValue float_json(double x) { return JsonValue(x + 0.0); }

// The conversion walks containers recursively. The containers on the path
// from the top are remembered: one met again inside itself is written null,
// and so is anything nested deeper than the JSON reader would accept, so the
// walk always ends and the JSON value stays as shallow as a parsed one.
class JsonConverter {
 public:
  JsonValue convert(const PyValue& v) {
    switch (v.tag()) {
      case PyTag::None:
      case PyTag::Function:
      case PyTag::Pattern:
      case PyTag::Match:
        return JsonValue();
      case PyTag::Bool:
        return JsonValue(v.as_bool());
      case PyTag::Int:
        return JsonValue(v.as_int());
      case PyTag::BigInt: {
        PyResult<std::string> text = bigint_to_text_limited(v.bigint());
        if (!text.ok()) return JsonValue();
        std::optional<JsonValue> n = JsonValue::number_from_text(*text);
        return n ? std::move(*n) : JsonValue();
      }
      case PyTag::Float:
        return float_json(v.as_float());
      case PyTag::Complex: {
        JsonObject o;
        o.append("re", float_json(v.re()));
        o.append("im", float_json(v.im()));
        return JsonValue(std::move(o));
      }
      case PyTag::Fraction: {
        PyResult<double> x = py_to_f64(v);
        return x.ok() ? float_json(*x) : JsonValue();
      }
      case PyTag::Str:
        return JsonValue(v.str());
      case PyTag::List: {
        PySharedBorrow borrow(v.list().borrow);
        return items(v, v.list().items);
      }
      case PyTag::Set: {
        PySharedBorrow borrow(v.set().borrow);
        return items(v, v.set().items);
      }
      case PyTag::Tuple:
        return items(v, v.tuple().items);
      case PyTag::Dict:
        return dict(v);
      case PyTag::Expr:
      case PyTag::Poly: {
        // An expression with a free symbol has no number: its evaluation
        // meets the symbol.
        const PySymbolicObj& s = *py_symbolic(v);
        if (std::optional<double> x = s.number()) return float_json(*x);
        return JsonValue(s.text());
      }
      case PyTag::Mpf:
        return float_json(pympf_to_f64(v.mpf().v));
    }
    return JsonValue();
  }

 private:
  // Whether the container may be entered; if so it is pushed on the path.
  bool enter(const PyValue& container) {
    if (path_.size() >= size_t(kJsonMaxDepth)) return false;
    if (std::find(path_.begin(), path_.end(), container.obj()) != path_.end()) return false;
    path_.push_back(container.obj());
    return true;
  }
  void leave() { path_.pop_back(); }

  JsonValue items(const PyValue& container, const PyValues& values) {
    if (!enter(container)) return JsonValue();
    JsonArray out;
    out.reserve(values.size());
    for (const PyValue& item : values) out.push_back(convert(item));
    leave();
    return JsonValue(std::move(out));
  }

  JsonValue dict(const PyValue& d) {
    if (!enter(d)) return JsonValue();
    PySharedBorrow borrow(d.dict().borrow);
    JsonObject out;
    out.members.reserve(d.dict().items().size());
    for (const auto& [key, value] : d.dict().items()) out.set(py_str(key), convert(value));
    leave();
    return JsonValue(std::move(out));
  }

  std::vector<const PyObj*> path_;
};

}  // namespace

JsonValue py_to_json(const PyValue& value) {
  // A float, the usual output, has no container to walk.
  if (value.is(PyTag::Float)) return float_json(value.as_float());
  try {
    return JsonConverter().convert(value);
  } catch (const std::bad_alloc&) {
    return JsonValue();
  }
}

}  // namespace qd

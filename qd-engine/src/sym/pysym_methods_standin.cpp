// Methods of symbolic values, standing in until the symbolic algebra exists:
// every name is refused with the wording the finished methods use for a name
// they do not have, so procedures see the same error kind now and later.
#include "runtime/py_methods.h"

namespace qd {

PyResult<PyValue> pysym_expr_method(const PyValue&, std::string_view name,
                                    std::span<const PyValue>) {
  return py_unsupported("expression method ." + std::string(name));
}

PyResult<PyValue> pysym_poly_method(const PyValue&, std::string_view name,
                                    std::span<const PyValue>) {
  return py_unsupported("polynomial method ." + std::string(name));
}

}  // namespace qd

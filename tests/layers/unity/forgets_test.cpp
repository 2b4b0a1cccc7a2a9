// A test file whose names sit in a plain unnamed namespace: the check must
// name it.
namespace qd {
namespace {

struct Case {};

}  // namespace
}  // namespace qd

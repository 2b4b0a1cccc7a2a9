// A test file that keeps its names in its unity-build namespace: the check
// must pass it.
namespace qd {
namespace { namespace QD_UNITY_ID {

struct Case {};

}}  // namespace
}  // namespace qd

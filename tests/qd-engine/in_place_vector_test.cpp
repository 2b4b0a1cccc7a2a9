// The in-place list against std::vector: the same elements in the same
// order as it fills, in place, across the spill to the heap and on the
// heap, after a move and a move over another list; every runtime value's
// count taken once and given back.
#include "text/in_place_vector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/py.h"
#include "runtime/py_text.h"

namespace qd {
namespace { namespace QD_UNITY_ID {

using Small = InPlaceVector<std::string, 4>;

std::vector<std::string> items(const Small& v) { return std::vector<std::string>(v.begin(), v.end()); }

// Strings longer than the inline buffer of a std::string, so that a move
// that leaves two owners shows under the sanitizers as well as in the values.
std::string text_of(size_t i) { return "element number " + std::to_string(i) + " of the list, on the heap"; }

TEST(InPlaceVector, FollowsAVectorAsItFillsAndMoves) {
  for (size_t n : {size_t(0), size_t(1), size_t(4), size_t(5), size_t(13)}) {
    for (bool reserve : {false, true}) {
      Small v;
      std::vector<std::string> model;
      if (reserve) v.reserve(n);
      for (size_t i = 0; i < n; ++i) {
        v.push_back(text_of(i));
        model.push_back(text_of(i));
      }
      ASSERT_EQ(items(v), model) << n;
      EXPECT_EQ(v.size(), n);
      EXPECT_EQ(v.empty(), n == 0);

      // An element of the list appended to it, at the spill too.
      if (n > 0) {
        v.emplace_back(v[0]);
        model.push_back(model[0]);
      }
      EXPECT_EQ(items(v), model) << n;

      Small moved(std::move(v));
      EXPECT_TRUE(v.empty());
      EXPECT_EQ(items(moved), model) << n;
      Small over;
      over.push_back("to be replaced");
      over = std::move(moved);
      EXPECT_TRUE(moved.empty());
      EXPECT_EQ(items(over), model) << n;
      // A list moved from fills again.
      moved.push_back("again");
      EXPECT_EQ(items(moved), std::vector<std::string>{"again"});
    }
  }
}

TEST(InPlaceVector, TakesOverAVectorAndViewsAsASpan) {
  Small v(std::vector<std::string>{"a", "b", "c", "d", "e"});
  const std::span<const std::string> view = v;
  ASSERT_EQ(view.size(), 5u);
  EXPECT_EQ(view[4], "e");
  v.push_back("f");
  EXPECT_EQ(v[5], "f");
}

TEST(InPlaceVector, RuntimeValuesAreCountedOnce) {
  const PyValue shared = py_str_new("a text that is shared, longer than a word");
  const uint32_t refs = shared.obj()->refs;
  using Args = InPlaceVector<PyValue, 8>;
  for (size_t n : {size_t(0), size_t(1), size_t(8), size_t(9), size_t(24)}) {
    {
      Args args;
      for (size_t i = 0; i < n; ++i) args.push_back(i % 2 ? shared : PyValue::from_float(double(i) + 0.5));
      Args moved(std::move(args));
      Args over;
      over.push_back(shared);
      over = std::move(moved);
      ASSERT_EQ(over.size(), n);
      for (size_t i = 0; i < n; ++i) {
        EXPECT_EQ(py_repr(over[i]), py_repr(i % 2 ? shared : PyValue::from_float(double(i) + 0.5))) << n;
      }
      EXPECT_EQ(shared.obj()->refs, refs + n / 2) << n;
    }
    EXPECT_EQ(shared.obj()->refs, refs) << n;
  }
}

}}  // namespace
}  // namespace qd

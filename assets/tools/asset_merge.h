// asset_merge.h: builds the three embedded documents (model pack, model
// index, family catalogue) from the model-wide file and one file per topic
// and per capability.
//
//   AssetText model{"assets/model.json", model_text};
//   std::vector<AssetText> files = {
//       {"assets/capabilities/solution-biochemistry/topic.json", topic_text},
//       {"assets/capabilities/solution-biochemistry/cmb_c1v1_dilution.json", cap_text}};
//   AssetDocuments docs = merge_assets(model, files);
//   if (!docs.ok()) return fail(docs.error);   // "<file>: <what is wrong>"
//   std::string pack = qd::json_write(docs.pack);
//
// A file's role comes from its path: "<folder>/topic.json" describes the
// topic in <folder>, any other "<folder>/<id>.json" is capability <id> of
// that topic. The order of `files` does not matter: topics go in the order
// model.json lists them, capabilities in their topic's order. assets/README.md
// describes the members of each file.
#pragma once

#include <string>
#include <vector>

#include "json/json.h"

namespace qd {

// One source file: the path names it in messages and gives its role.
struct AssetText {
  std::string path;
  std::string text;
};

// The merged documents, or the first fault found. Any fault leaves all three
// documents null: a half-merged document must never be embedded.
struct AssetDocuments {
  JsonValue pack;
  JsonValue index;
  JsonValue catalogue;
  std::string error;  // "<path>: <fault>"; empty when merged

  bool ok() const { return error.empty(); }
};

AssetDocuments merge_assets(const AssetText& model, const std::vector<AssetText>& files);

}  // namespace qd

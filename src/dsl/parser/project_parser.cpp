/*
 * Reads the package folder's project document, decodes its metadata map into a newly created
 * ProjectExpr through a table of key-to-member bindings, and publishes the record on the
 * process-wide root. The root is assigned last, so a failed read or decode leaves the previous
 * Project in place.
 */
#include "dsl/parser/project_parser.h"

#include <vector>

#include "dsl/expr/arena.h"
#include "dsl/expr/root.h"
#include "dsl/parser/reader_support.h"
#include "platform/config/decode.h"
#include "platform/yaml/value.h"

namespace quorvel::dsl::parser {

namespace base = ::quorvel::platform::base;

namespace {

namespace config = ::quorvel::platform::config;

// The project record's fields by their keys, decoded with weak typing.
std::vector<config::Field> ProjectFields(expr::ProjectExpr* p) {
  using config::Field;
  // The bindings carry addresses of p's members, so p has to stay alive and in place until Decode
  // has finished with them.
  return {
      Field::Text("name", &p->Name),
      Field::Text("title", &p->Title),
      Field::Text("description", &p->Description),
      Field::Text("version", &p->Version),
      Field::Text("repository", &p->Repository),
      Field::Record("contact",
                    [p] {
                      // Created inside the callback because the returned bindings point into it;
                      // p->Contact is left untouched until the callback runs, and the license and
                      // docs records below work the same way.
                      p->Contact = expr::New<expr::ContactExpr>();
                      return std::vector<Field>{Field::Text("name", &p->Contact->Name),
                                                Field::Text("email", &p->Contact->Email),
                                                Field::Text("home", &p->Contact->Home)};
                    }),
      Field::Record("license",
                    [p] {
                      p->License = expr::New<expr::LicenseExpr>();
                      return std::vector<Field>{Field::Text("name", &p->License->Name),
                                                Field::Text("url", &p->License->URL)};
                    }),
      Field::Record("docs",
                    [p] {
                      p->Docs = expr::New<expr::DocsExpr>();
                      return std::vector<Field>{Field::Text("description", &p->Docs->Description),
                                                Field::Text("url", &p->Docs->URL)};
                    }),
  };
}

}  // namespace

base::Status ProjectParser::Parse() {
  auto doc = ReadDocument(ReadingPackageFolder(), "project");
  if (!doc.ok()) return base::Error{"project.yaml文件加载错误: " + doc.error().message};
  auto* project = expr::New<expr::ProjectExpr>();
  // The record decoder reads Values: the few project fields are copied.
  const platform::yaml::Node* metadata = Lookup(**doc, "metadata");
  // Decode gets null when the metadata key is missing, but a pointer to a null Value when the key
  // is there without content, which keeps the two cases apart.
  const platform::yaml::Value value = metadata != nullptr ? metadata->ToValue() : platform::yaml::Value();
  if (auto st = config::Decode(metadata != nullptr ? &value : nullptr, ProjectFields(project)); !st.ok()) {
    return base::Error{"project.yaml文件metadata字段解析错误: " + st.error().message};
  }
  expr::Root().Project = project;
  return base::Ok();
}

}  // namespace quorvel::dsl::parser

#include "kindrel/codegen/generator/read_model/generator.h"

#include "kindrel/codegen/generator/read_model/codefiles/common/codefiles.h"
#include "kindrel/codegen/generator/read_model/codefiles/slick/codefiles.h"
#include "kindrel/codegen/fields/fields.h"
#include "kindrel/codegen/layout/layout.h"

namespace quorvel::kindrel::codegen::generator::read_model {

namespace base = ::quorvel::platform::base;

namespace expr = ::quorvel::dsl::expr;

std::shared_ptr<Generator> NewGenerator(const ::quorvel::codegen::Options& options) {
  auto g = std::make_shared<Generator>();
  g->modelName = layout::OptionText(options, "modelName");
  g->subProjectName = layout::OptionText(options, "subProjectName");
  g->persistenceFramework = layout::OptionText(options, "persistenceFramework");
  return g;
}

base::Result<std::vector<::quorvel::codegen::File>> Generator::Gen(const std::vector<dsl::engine::Root*>& roots) {
  namespace common = codefiles::common;
  namespace slick = codefiles::slick;
  std::vector<::quorvel::codegen::File> files;
  expr::RootExpr* root = layout::DesignRoot(roots);
  if (root == nullptr) return files;
  expr::CustomType* schema = root->Schema(modelName);
  if (schema == nullptr) return base::Error{"没有找到读模型: " + modelName};
  expr::ProjectExpr* project = root->Project;
  if (auto st = layout::CheckProject(project, subProjectName); !st) return st.error();
  if (auto st = layout::CheckEntityName("读模型名称(--mn)", schema->Name()); !st) return st.error();
  if (auto st = layout::CheckFields("读模型" + schema->Name() + "的字段名称", expr::AsObject(schema)); !st) {
    return st.error();
  }
  common::DtoData dto;
  if (auto st = dto.LoadFrom(schema, project, subProjectName); !st) return st.error();
  files.push_back(common::DtoFile(dto));
  if (persistenceFramework.empty()) return files;
  common::DaoBehaviorData behavior;
  if (auto st = behavior.LoadFrom(schema, project, subProjectName); !st) return st.error();
  files.push_back(common::DaoBehaviorFile(behavior));
  if (persistenceFramework != "slick") return files;
  {
    // The Slick files write the model's fields beside names of their own:
    // the table class's tag, column and index, the find's local values and
    // its paging options, the object slick that runs the actions, and the
    // update action's event and list of actions; the model's own name is
    // the rows' name in their functions.
    auto flat = fields::FlatModelFields(schema);
    if (!flat) return flat.error();
    std::vector<std::string> names;
    for (const fields::Field& f : *flat) names.push_back(f.Name);
    const std::vector<std::string> taken = {"tag",    "column",    "index",        "queryOptions", "offset",
                                            "limit",  "query",     "queryCount",   "action",       "result",
                                            "slick",  "persistentEvent", "updateActions", schema->Name()};
    if (auto st = fields::CheckNotTaken("读模型" + schema->Name() + "的字段名称", names, taken); !st) return st.error();
    // The data-access object finds a row, and the actions the row of an
    // event, by the model's identifier, a text.
    if (auto st = fields::CheckModelId(schema, schema->Name() + "Id"); !st) return st.error();
  }
  slick::SchemaData table;
  if (auto st = table.LoadFrom(schema, project, subProjectName); !st) return st.error();
  files.push_back(slick::SchemaFile(table));
  slick::DaoData dao;
  if (auto st = dao.LoadFrom(schema, project, subProjectName); !st) return st.error();
  files.push_back(slick::DaoFile(dao));
  slick::DbIoActionData actions;
  if (auto st = actions.LoadFrom(schema, root->Service(modelName), project, subProjectName); !st) return st.error();
  files.push_back(slick::DbIoActionFile(actions));
  return files;
}

}  // namespace quorvel::kindrel::codegen::generator::read_model

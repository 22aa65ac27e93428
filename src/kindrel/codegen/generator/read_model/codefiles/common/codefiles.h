// The read model's data-transfer class and the actor behaviour that answers
// find-one and find queries through a data-access object; also the model's
// fields that the Slick files share.
#pragma once

#include <string>
#include <vector>

#include "codegen/file.h"
#include "dsl/expr/expr.h"
#include "kindrel/codegen/layout/layout.h"
#include "platform/base/result.h"
#include "platform/tmpl/fields.h"
#include "platform/tmpl/template.h"

namespace quorvel::kindrel::codegen::generator::read_model::codefiles::common {

// One field of the model: the read model keeps the model's leaves
// (fields::FlatModelFields), a value object's fields in its place.
struct ModelField {
  std::string Name;
  // The Scala type.
  std::string Type;
  // The table column's type: LocalDateTime where the type is the text of a
  // datetime.
  std::string ColumnType;
  bool IsDatetime = false;
  dsl::expr::AttributeExpr* Attribute = nullptr;
};

platform::base::Result<std::vector<ModelField>> ModelFieldsOf(dsl::expr::CustomType* schema);
// The import of the domain model where a field names one of its value
// objects; none otherwise.
platform::base::Result<std::vector<std::string>> ValueObjectImports(dsl::expr::CustomType* schema,
                                                                     dsl::expr::ProjectExpr* projectExpr,
                                                                     const std::string& subProjectName);

using ::quorvel::kindrel::codegen::layout::ScalaFile;

// A name usable as a pattern variable: Scala reads a pattern name that
// begins with an upper-case letter as a constant, so Customer binds customer.
std::string PatternName(const std::string& name);

struct fieldData {
  std::string FirstLowerName;
  std::string TypeName;
  bool IsOption = false;

  static constexpr auto kTemplateFields = platform::tmpl::RecordFields("common.fieldData",
      platform::tmpl::Field("FirstLowerName", &fieldData::FirstLowerName),
      platform::tmpl::Field("TypeName", &fieldData::TypeName),
      platform::tmpl::Field("IsOption", &fieldData::IsOption));
};

struct DtoData {
  std::string FirstUpperName;
  std::vector<fieldData> FieldDatas;
  std::string PackName;
  std::string RelativePath;
  std::vector<std::string> Imports;

  platform::base::Status LoadFrom(dsl::expr::CustomType* schemaExpr, dsl::expr::ProjectExpr* projectExpr,
                        const std::string& subProjectName);

  static constexpr auto kTemplateFields = platform::tmpl::RecordFields("common.DtoData",
      platform::tmpl::Field("FirstUpperName", &DtoData::FirstUpperName),
      platform::tmpl::Field("FieldDatas", &DtoData::FieldDatas),
      platform::tmpl::Field("PackName", &DtoData::PackName),
      platform::tmpl::Field("RelativePath", &DtoData::RelativePath));
};

::quorvel::codegen::File DtoFile(const DtoData& data);

struct DaoBehaviorData {
  std::string FirstUpperName;
  std::string FirstLowerName;
  std::string PackName;
  std::string RelativePath;
  // The imports of the classes it names from the other generated files,
  // and of the data-access trait the project supplies beside the Slick
  // data-access object.
  std::string DtoImport;
  std::string DaoImport;

  platform::base::Status LoadFrom(dsl::expr::CustomType* schemaExpr, dsl::expr::ProjectExpr* projectExpr,
                        const std::string& subProjectName);

  static constexpr auto kTemplateFields = platform::tmpl::RecordFields("common.DaoBehaviorData",
      platform::tmpl::Field("FirstUpperName", &DaoBehaviorData::FirstUpperName),
      platform::tmpl::Field("FirstLowerName", &DaoBehaviorData::FirstLowerName),
      platform::tmpl::Field("PackName", &DaoBehaviorData::PackName),
      platform::tmpl::Field("RelativePath", &DaoBehaviorData::RelativePath));
};

::quorvel::codegen::File DaoBehaviorFile(const DaoBehaviorData& data);

}  // namespace quorvel::kindrel::codegen::generator::read_model::codefiles::common

/*
 * Wraps an OpenAPI document into a generated file. LoadFrom builds the document, ToValue hides it
 * in a record for the template engine, and V2YamlFile pairs that record with a one-line template.
 * When the template is rendered, toYAML unwraps the record and writes the YAML text.
 */
#include "pellion/codegen/generator/openapi/codefiles/common/v2_yaml_file.h"

#include "pellion/codegen/openapi/builder.h"
#include "platform/yaml/emit.h"

namespace quorvel::pellion::codegen::generator::openapi::codefiles::common {

namespace base = ::quorvel::platform::base;
namespace doc = ::quorvel::pellion::codegen::openapi;
namespace tmpl = ::quorvel::platform::tmpl;

namespace {

namespace yaml = ::quorvel::platform::yaml;

constexpr const char* kTemplate = "{{ toYAML .V2spec}}";

// A document seen by the template engine: a record without fields that
// toYAML recognises.
class V2Record : public tmpl::Record {
 public:
  // Shares ownership, so the document lives as long as a template value refers to it.
  explicit V2Record(std::shared_ptr<const doc::V2> v2) : v2_(std::move(v2)) {}
  const tmpl::Value* Field(std::string_view) const override { return nullptr; }
  const tmpl::Func* Method(std::string_view) const override { return nullptr; }
  std::vector<const tmpl::Value*> Fields() const override { return {}; }
  std::string_view TypeName() const override { return "*openapi.V2"; }
  const doc::V2* V2() const { return v2_.get(); }

 private:
  std::shared_ptr<const doc::V2> v2_;
};

// Converts a template value to a YAML value, calling itself for the elements of lists and maps. A
// document is handed to its own converter instead.
yaml::Value PlainValue(const tmpl::Value& v) {
  switch (v.kind()) {
    case tmpl::Value::Kind::Nil: return yaml::Value();
    case tmpl::Value::Kind::Bool: return yaml::Value(v.AsBool());
    case tmpl::Value::Kind::Int: return yaml::Value(static_cast<long long>(v.AsInt()));
    case tmpl::Value::Kind::Float: return yaml::Value(v.AsFloat());
    case tmpl::Value::Kind::String: return yaml::Value(v.AsString());
    case tmpl::Value::Kind::List: {
      yaml::List l;
      for (const auto& e : v.AsList()) l.push_back(PlainValue(e));
      return yaml::Value(std::move(l));
    }
    case tmpl::Value::Kind::Map: {
      yaml::Map m;
      for (const auto& [k, e] : v.AsMap()) m.Set(yaml::Value(k), PlainValue(e));
      return yaml::Value(std::move(m));
    }
    case tmpl::Value::Kind::Record: {
      // The cast picks out the one record type that can be written; a record holding no document
      // becomes an empty YAML value.
      if (auto* r = dynamic_cast<const V2Record*>(&v.AsRecord())) {
        return r->V2() ? doc::ToYamlValue(*r->V2()) : yaml::Value();
      }
      // Other records have no YAML form here, so meeting one is an internal error, not a fault of
      // the design.
      throw base::InternalError("openapi: cannot write a " + std::string(v.AsRecord().TypeName()) + " as YAML");
    }
  }
  return yaml::Value();
}

}  // namespace

void V2YamlData::LoadFrom(dsl::expr::RootExpr* root) { V2spec = doc::NewV2(root); }

tmpl::Value V2YamlData::ToValue() const {
  tmpl::SimpleRecord r("V2YamlData");
  // Without a document, as after LoadFrom with a null root, the field is still set but holds nil,
  // so the template finds it.
  r.Set("V2spec", V2spec ? tmpl::Value(std::make_shared<const V2Record>(V2spec)) : tmpl::Value());
  return tmpl::MakeRecord(std::move(r));
}

::quorvel::codegen::File V2YamlFile(const V2YamlData& data) {
  ::quorvel::codegen::File f;
  ::quorvel::codegen::SectionTemplate s;
  s.Name = "openapi";
  s.Source = kTemplate;
  // The key must match the function name used in kTemplate.
  s.FuncMap = tmpl::FuncMap{{"toYAML", toYAML}};
  s.Data = data.ToValue();
  f.SectionTemplates.push_back(std::move(s));
  f.RelativePath = "document/openapi/swagger.yaml";
  f.SkipExist = true;
  return f;
}

base::Result<tmpl::Value> toYAML(std::span<const tmpl::Value> args) {
  // Both failures here are thrown; the returned Result carries only the text.
  if (args.size() != 1) throw base::InternalError("openapi: toYAML takes one value");
  auto text = yaml::Marshal(PlainValue(args[0]));
  if (!text.ok()) throw base::InternalError("openapi: " + text.error().message);
  return tmpl::Value(std::move(*text));
}

}  // namespace quorvel::pellion::codegen::generator::openapi::codefiles::common

// The JSON body of a request, decoded into every request record the web
// endpoints take, validated and turned into an option map: nothing may
// crash, every field keeps its kind, and the option map holds one entry per
// field under its JSON key.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <variant>

#include "maubrey/web/commands.h"
#include "pellion/web/routers.h"
#include "sorvane/web/commands.h"
#include "web/queries.h"
#include "web/record.h"

namespace qweb = quorvel::web;

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

using Spec = const qweb::RecordSpec& (*)();

constexpr Spec kSpecs[] = {
    quorvel::maubrey::web::GenerateDslProjectCommand,
    quorvel::maubrey::web::GenerateDslAttributeCommand,
    quorvel::maubrey::web::GenerateDslSchemaCommand,
    quorvel::maubrey::web::GenerateDslServiceCommand,
    quorvel::maubrey::web::GenerateDslApiCommand,
    quorvel::pellion::web::GenerateOpenapiCommand,
    quorvel::sorvane::web::GenerateProjectSkeletonCommand,
    quorvel::sorvane::web::GenerateDomainModelCommand,
    quorvel::sorvane::web::GenerateApplicationServiceCommand,
    quorvel::sorvane::web::GenerateHttpApiCommand,
    qweb::ListServiceMethodQuery,
};

bool KindHolds(qweb::FieldKind kind, const qweb::FieldValue& value) {
  switch (kind) {
    case qweb::FieldKind::kString:
      return std::holds_alternative<std::string>(value);
    case qweb::FieldKind::kBool:
      return std::holds_alternative<bool>(value);
    case qweb::FieldKind::kStringList:
      return std::holds_alternative<std::vector<std::string>>(value);
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  for (Spec spec : kSpecs) {
    qweb::Record record(spec());
    qweb::DecodeJson(body, record);
    const auto& fields = record.Spec().fields;
    for (size_t i = 0; i < fields.size(); ++i) Check(KindHolds(fields[i].kind, record.Value(i)));
    const auto valid = qweb::ValidateCommand(record);
    const auto validQuery = qweb::ValidateQuery(record);
    Check(valid.ok() == validQuery.ok());
    if (!valid.ok()) Check(valid.error().message.find(".Required.  ") != std::string::npos);
    const qweb::OptionMap options = record.Options();
    Check(options.size() == fields.size());
    for (const auto& field : fields) Check(options.count(field.jsonKey) == 1);
  }
  return 0;
}

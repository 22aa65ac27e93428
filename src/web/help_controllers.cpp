#include "web/help_controllers.h"

#include <vector>

#include "morvath/web/beego/utils/response.h"
#include "web/folder_listing.h"
#include "web/queries.h"
#include "web/record.h"

namespace quorvel::web {
namespace {

namespace utils = morvath::web::beego::utils;

void ServeList(framework::Context& ctx, const char* key, const std::vector<std::string>& values) {
  nlohmann::json data = nlohmann::json::object();
  data[key] = values;
  ctx.ServeJSON(utils::ResponseData(ctx, std::move(data)));
}

void ServeFailure(framework::Context& ctx, int code, const std::string& msg) {
  ctx.ServeJSON(utils::ResponseFailure(code, msg));
}

std::string PackageFolder(const framework::Context& ctx) {
  return ctx.Header("X-Zints-Path") + ctx.Header("X-Zint-Name");
}

// Lists one folder of the package and serves the cut names of its files, or
// the names of its folders.
void ServeFolder(framework::Context& ctx, const std::string& folder, const char* key, bool folders) {
  auto entries = ReadFolder(folder);
  if (!entries.ok()) {
    ServeFailure(ctx, 500, entries.error().message);
    return;
  }
  std::vector<std::string> names;
  if (folders) {
    for (const auto& e : *entries) {
      if (e.isFolder) names.push_back(e.name);
    }
  } else {
    names = CutFileNames(*entries);
  }
  ServeList(ctx, key, names);
}

}  // namespace

void ConstantHelpController::ListPrimitiveType(framework::Context& ctx) {
  ServeList(ctx, "primitiveTypes",
            {"boolean", "int", "int32", "int64", "uint", "uint32", "uint64", "float32", "float64", "string",
             "datetime", "bytes", "any"});
}

void ConstantHelpController::ListDomainModelType(framework::Context& ctx) {
  ServeList(ctx, "domainTypes", {"entity", "valueObject", "domainService"});
}

void ConstantHelpController::ListWebFramework(framework::Context& ctx) {
  ServeList(ctx, "webFrameworks", {"beego"});
}

void ConstantHelpController::ListPersistentFramework(framework::Context& ctx) {
  ServeList(ctx, "persistentFrameworks", {"pg", "beego"});
}

void ConstantHelpController::ListMomFramework(framework::Context& ctx) {
  ServeList(ctx, "momFrameworks", {"sarama"});
}

void ConstantHelpController::ListAttributeType(framework::Context& ctx) {
  ServeList(ctx, "attributeTypes", {"primitive", "array", "schema"});
}

void ConstantHelpController::ListDeployWay(framework::Context& ctx) {
  ServeList(ctx, "deployWays", {"k8s"});
}

void DslHelpController::ListAttribute(framework::Context& ctx) {
  const std::string folder = PackageFolder(ctx) + "/attributes";
  auto entries = ReadFolder(folder);
  if (!entries.ok()) {
    ServeFailure(ctx, 500, entries.error().message);
    return;
  }
  nlohmann::json groups = nlohmann::json::array();
  std::vector<std::string> common;
  for (const auto& e : *entries) {
    if (!e.isFolder) {
      common.push_back(CutName(e.name));
      continue;
    }
    // An unreadable group is left out; the others are still worth listing.
    auto inner = ReadFolder(folder + "/" + e.name);
    if (!inner.ok()) continue;
    nlohmann::json group = nlohmann::json::object();
    group["groupName"] = e.name;
    group["attributeNames"] = CutFileNames(*inner);
    groups.push_back(std::move(group));
  }
  nlohmann::json last = nlohmann::json::object();
  last["groupName"] = "common";
  last["attributeNames"] = common;
  groups.push_back(std::move(last));
  nlohmann::json data = nlohmann::json::object();
  data["attributes"] = std::move(groups);
  ctx.ServeJSON(utils::ResponseData(ctx, std::move(data)));
}

void DslHelpController::ListSchema(framework::Context& ctx) {
  ServeFolder(ctx, PackageFolder(ctx) + "/schemas", "schemas", /*folders=*/false);
}

void DslHelpController::ListService(framework::Context& ctx) {
  ServeFolder(ctx, PackageFolder(ctx) + "/services", "services", /*folders=*/true);
}

void DslHelpController::ListServiceMethod(framework::Context& ctx) {
  Record query(ListServiceMethodQuery());
  query.Set(0, ctx.Query("serviceName"));
  base::Status valid = ValidateQuery(query);
  if (!valid.ok()) {
    ServeFailure(ctx, 501, valid.error().message);
    return;
  }
  const std::string& service = query.String("serviceName");
  // The name picks one folder of "/services"; a path ("..", "a/b") would
  // list folders outside the package.
  if (!IsSingleFolderName(service)) {
    ServeFailure(ctx, 501, "ServiceName.Folder.  ServiceName must name one folder of services");
    return;
  }
  ServeFolder(ctx, PackageFolder(ctx) + "/services/" + service + "/methods", "methods", /*folders=*/false);
}

void DslHelpController::ListHttpRouter(framework::Context& ctx) {
  ServeFolder(ctx, PackageFolder(ctx) + "/api/http", "routers", /*folders=*/false);
}

}  // namespace quorvel::web

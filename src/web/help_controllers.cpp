/*
 * Answers the help requests with JSON, either from constant lists or from the folders of a design
 * package. The constant lists go straight to ServeList and read nothing from the request. The
 * package listings build a folder from the request headers and mostly pass through ServeFolder,
 * which checks the root, lists the folder and serves the names. ListAttribute does these steps
 * itself because its reply is grouped. Refused requests get code 501, failed listings code 500.
 */
#include "web/help_controllers.h"

#include <vector>

#include "morvath/web/beego/utils/response.h"
#include "dsl/parser/package_format.h"
#include "web/folder_root.h"
#include "web/queries.h"
#include "web/record.h"

namespace quorvel::web {

namespace base = ::quorvel::platform::base;

namespace {

namespace utils = morvath::web::beego::utils;
namespace parser = dsl::parser;

std::vector<std::string> EntryNames(const std::vector<parser::Entry>& entries) {
  std::vector<std::string> names;
  for (const auto& e : entries) names.push_back(parser::EntryName(e.name));
  return names;
}

// True when name can only mean one entry of a folder: not "." or "..", and
// without "/", "\" or NUL.
bool IsSingleFolderName(std::string_view name) {
  if (name == "." || name == "..") return false;
  // The length is given because a view made from the bare literal would stop at the NUL and leave
  // that character unchecked. An empty name passes here, so the caller has to rule it out first.
  return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

void ServeList(framework::Context& ctx, const char* key, const std::vector<std::string>& values) {
  nlohmann::json data = nlohmann::json::object();
  data[key] = values;
  ctx.ServeJson(utils::ResponseData(ctx, std::move(data)));
}

void ServeFailure(framework::Context& ctx, int code, const std::string& msg) {
  ctx.ServeJson(utils::ResponseFailure(code, msg));
}

// Joined without a separator: "/d/" and "p" give "/d/p", while "/d" and "p" give "/dp".
std::string PackageFolder(const framework::Context& ctx) {
  return ctx.Header("X-Zints-Path") + ctx.Header("X-Zint-Name");
}

// With a folder root set, a package outside it is not listed.
bool RefusedOutsideRoot(framework::Context& ctx) {
  // The joined folder is checked, though the message names only the path header. On true the
  // failure has already been served, and the caller must return without replying again.
  base::Status inside = CheckRequestFolder("X-Zints-Path", PackageFolder(ctx));
  if (inside.ok()) return false;
  ServeFailure(ctx, 501, inside.error().message);
  return true;
}

// Lists one folder of the package and serves the entry names of its files,
// or the names of its folders.
void ServeFolder(framework::Context& ctx, const std::string& folder, const char* key, bool folders) {
  // This checks the package folder, not the folder argument, so a caller that adds request text to
  // folder has to check that text itself.
  if (RefusedOutsideRoot(ctx)) return;
  // A named object, so that it lasts through the listing below.
  RootConfinement confined;
  auto entries = folders ? parser::ListFolders(folder) : parser::ListFiles(folder);
  if (!entries.ok()) {
    ServeFailure(ctx, 500, entries.error().message);
    return;
  }
  std::vector<std::string> names;
  // Folder names are served as they stand; file names go through EntryName.
  for (const auto& e : *entries) names.push_back(folders ? e.name : parser::EntryName(e.name));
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
  if (RefusedOutsideRoot(ctx)) return;
  RootConfinement confined;
  const std::string folder = PackageFolder(ctx) + std::string(parser::kAttributesDir);
  // Files and folders come in one listing: each folder becomes a group of its own, while files
  // lying directly here are gathered for "common".
  auto entries = parser::ListEntries(folder);
  if (!entries.ok()) {
    ServeFailure(ctx, 500, entries.error().message);
    return;
  }
  nlohmann::json groups = nlohmann::json::array();
  std::vector<std::string> common;
  for (const auto& e : *entries) {
    if (!e.isFolder) {
      common.push_back(parser::EntryName(e.name));
      continue;
    }
    // An unreadable group is left out; the others are still worth listing.
    auto inner = parser::ListFiles(folder + "/" + e.name);
    // Only a failure of the outer listing fails the whole request.
    if (!inner.ok()) continue;
    nlohmann::json group = nlohmann::json::object();
    group["groupName"] = e.name;
    group["attributeNames"] = EntryNames(*inner);
    groups.push_back(std::move(group));
  }
  // Added last and even when empty, so a successful reply has at least this group. A folder that
  // is itself named "common" gives a second group of that name.
  nlohmann::json last = nlohmann::json::object();
  last["groupName"] = "common";
  last["attributeNames"] = common;
  groups.push_back(std::move(last));
  nlohmann::json data = nlohmann::json::object();
  data["attributes"] = std::move(groups);
  ctx.ServeJson(utils::ResponseData(ctx, std::move(data)));
}

void DslHelpController::ListSchema(framework::Context& ctx) {
  ServeFolder(ctx, PackageFolder(ctx) + std::string(parser::kSchemasDir), "schemas", /*folders=*/false);
}

void DslHelpController::ListService(framework::Context& ctx) {
  ServeFolder(ctx, PackageFolder(ctx) + std::string(parser::kServicesDir), "services", /*folders=*/true);
}

void DslHelpController::ListServiceMethod(framework::Context& ctx) {
  Record query(ListServiceMethodQuery());
  // Index 0 is the spec's only field, read back below by its key; the two must stay in step if the
  // spec changes.
  query.Set(0, ctx.Query("serviceName"));
  // A missing or blank serviceName ends here, which also keeps the empty name from
  // IsSingleFolderName.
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
  // The slash before kMethodsDir is written out here, unlike the package-level folder constants,
  // which are appended directly.
  ServeFolder(ctx, PackageFolder(ctx) + std::string(parser::kServicesDir) + "/" + service + "/" + std::string(parser::kMethodsDir), "methods", /*folders=*/false);
}

void DslHelpController::ListHttpRouter(framework::Context& ctx) {
  ServeFolder(ctx, PackageFolder(ctx) + std::string(parser::kHttpApiDir), "routers", /*folders=*/false);
}

}  // namespace quorvel::web

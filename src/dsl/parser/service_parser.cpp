/*
 * Turns each folder under the package's services folder into one service expression, and the files
 * of its methods folder into that service's methods. Parse lists the folders and gives each method
 * file to ReadMethod, which checks the metadata, gets payload and result from ReadItems and the
 * texts from MethodText, and only then adds the method to the service. The first error ends the
 * run, and services already put into the root stay there.
 */
#include "dsl/parser/service_parser.h"

#include <string>

#include "dsl/expr/arena.h"
#include "dsl/expr/root.h"
#include "dsl/parser/attribute_reader.h"
#include "dsl/parser/reader_support.h"
#include "platform/gostr/gostr.h"

namespace quorvel::dsl::parser {

namespace base = ::quorvel::platform::base;
namespace yaml = ::quorvel::platform::yaml;

namespace {

using ::quorvel::platform::gostr::Format;

// Used by Parse for a folder that cannot be listed or a service file that cannot be read;
// ReadMethod words its own errors.
base::Error ServiceError(const std::string& folder, const base::Error& cause) {
  return base::Error{"service:" + folder + " Error:" + cause.message};
}

// A payload or result list read into a new object attribute.
base::Result<expr::AttributeExpr*> ReadItems(const yaml::Node& list, const std::string& folder,
                                             const std::string& entry, const char* key) {
  if (!list.IsList()) {
    return base::Error{Format("service:%s method:%s的%s字段不能转换为预期的%s类型", folder, entry, key, kGoList)};
  }
  auto* object = expr::New<expr::Object>();
  object->reserve(list.AsList().size());
  for (const yaml::Node& item : list.AsList()) {
    if (!item.IsMap()) {
      return base::Error{Format("service:%s method:%s的%s字段的某个attribute不能转换为预期的%s类型", folder, entry,
                                key, kGoItemMap)};
    }
    if (auto st = ReadAttributeItem(item, object); !st.ok()) return st.error();
  }
  // An empty list is no error: it gives an attribute over an object without fields.
  return expr::New<expr::AttributeExpr>(object);
}

// Reads a text that the method must have. A missing key and a YAML null give the same "must have"
// error, any other value that is not a string gives the type error, and an empty string passes.
base::Result<std::string> MethodText(const yaml::Node& metadata, const std::string& folder,
                                     const std::string& entry, const char* key) {
  const yaml::Node* v = Field(metadata, key);
  if (v == nullptr || v->IsNull()) {
    return base::Error{Format("service:%s method:%s必须有一个%s属性", folder, entry, key)};
  }
  if (!v->IsString()) {
    return base::Error{Format("service:%s method:%s的%s字段不能转换为预期的%s类型", folder, entry, key, kGoString)};
  }
  return std::string(v->AsString());
}

// Everything that can fail is read before the service is touched, so a refused file leaves no
// half-filled method in it.
base::Status ReadMethod(expr::RootExpr& root, expr::ServiceExpr* service, const std::string& folder,
                        const std::string& methodsFolder, const std::string& entry) {
  auto doc = ReadDocument(methodsFolder, entry);
  if (!doc.ok()) return base::Error{"service:" + folder + " method: " + entry + " Error:" + doc.error().message};
  const yaml::Node* metadata = Lookup(**doc, "metadata");
  if (metadata == nullptr || !metadata->IsMap()) {
    return base::Error{Format("service:%s method:%s的metadata字段不能转换为预期的%s类型", folder, entry, kGoMap)};
  }
  // This check and the next look only for the key, so a missing name or type is reported ahead of
  // a faulty payload. A name that is there but null or no string is refused by MethodText further
  // down.
  if (Field(*metadata, "name") == nullptr) {
    return base::Error{Format("service:%s method:%s必须有一个name属性", folder, entry)};
  }
  if (Field(*metadata, "type") == nullptr) {
    return base::Error{Format("service:%s method:%s必须有一个type属性", folder, entry)};
  }

  expr::AttributeExpr* payload = nullptr;
  // A payload may be left out, but one that is given must be a list of maps.
  if (const yaml::Node* v = Field(*metadata, "payload")) {
    auto p = ReadItems(*v, folder, entry, "payload");
    if (!p.ok()) return p.error();
    payload = *p;
  } else {
    payload = expr::New<expr::AttributeExpr>(expr::New<expr::Object>());
  }
  expr::AttributeExpr* result = nullptr;
  if (const yaml::Node* v = Field(*metadata, "result")) {
    auto r = ReadItems(*v, folder, entry, "result");
    if (!r.ok()) return r.error();
    result = *r;
  } else {
    // A result left out is expr::Empty(), while an empty list in the file gives a new object
    // without fields.
    result = expr::New<expr::AttributeExpr>(expr::Empty());
  }

  // The description has no check of its own above, yet it is as mandatory as name and type, since
  // MethodText refuses it when absent.
  auto name = MethodText(*metadata, folder, entry, "name");
  if (!name.ok()) return name.error();
  auto type = MethodText(*metadata, folder, entry, "type");
  if (!type.ok()) return type.error();
  auto description = MethodText(*metadata, folder, entry, "description");
  if (!description.ok()) return description.error();

  expr::MethodExpr* method = service->AddMethod(*name);
  method->Type = *type;
  method->Description = *description;
  method->Payload = payload;
  method->Result = result;
  // Code that holds only the method reaches the service's name through this pointer, as the
  // identifier and update rules of the Scala fields do.
  method->Service = service;
  // A service enters the root with its first method.
  if (service->Methods.size() == 1) root.Services.push_back(service);
  return base::Ok();
}

}  // namespace

base::Status ServiceParser::Parse() {
  expr::RootExpr& root = expr::Root();
  const std::string servicesFolder = ReadingPackageFolder() + "/services";
  auto folders = ListFolder(servicesFolder);
  if (!folders.ok()) return folders.error();

  for (const Entry& folderEntry : **folders) {
    // A plain file lying beside the service folders is passed over.
    if (!folderEntry.isFolder) continue;
    const std::string& folder = folderEntry.name;
    const std::string serviceFolder = servicesFolder + "/" + folder;
    // One object serves the whole folder, so what the service file sets later reaches the methods
    // that already point to it.
    auto* service = expr::New<expr::ServiceExpr>();
    auto entries = ListFolder(serviceFolder);
    if (!entries.ok()) return ServiceError(folder, entries.error());
    // "methods" sorts before "service.yaml": the methods are read while the
    // service has no name yet, and see it once the service file is read.
    for (const Entry& entry : **entries) {
      if (entry.isFolder && entry.name == "methods") {
        const std::string methodsFolder = serviceFolder + "/methods";
        auto files = ListFolder(methodsFolder);
        if (!files.ok()) return ServiceError(folder, files.error());
        for (const Entry& file : **files) {
          if (file.isFolder) continue;
          if (auto st = ReadMethod(root, service, folder, methodsFolder, EntryName(file.name)); !st.ok()) return st;
        }
      } else if (!entry.isFolder && entry.name == "service.yaml") {
        auto doc = ReadDocument(serviceFolder, "service");
        if (!doc.ok()) return ServiceError(folder, doc.error());
        // Unlike a method's texts these cannot fail here: what LenientText gives is taken. A
        // folder without a service file raises no error either and leaves both fields as they were
        // made.
        service->Name = LenientText(Lookup(**doc, "metadata.name"));
        service->Description = LenientText(Lookup(**doc, "metadata.description"));
      }
    }
    // No other reader names a service's files.
    LetGo(serviceFolder + "/methods");
    LetGo(serviceFolder);
  }
  return base::Ok();
}

}  // namespace quorvel::dsl::parser

// Read-only help for clients that build generator requests: constant lists
// of accepted option values, and listings of a design package's folders.
// Neither reads settings or the design model, nor takes the generation lock.
#pragma once

#include <string>

#include "web/framework/context.h"

namespace quorvel::web {

class ConstantHelpController {
 public:
  void ListPrimitiveType(framework::Context& ctx);
  void ListDomainModelType(framework::Context& ctx);
  void ListWebFramework(framework::Context& ctx);
  void ListPersistentFramework(framework::Context& ctx);
  void ListMomFramework(framework::Context& ctx);
  void ListAttributeType(framework::Context& ctx);
  void ListDeployWay(framework::Context& ctx);
};

// The package folder of a request is "X-Zints-Path" followed directly by
// "X-Zint-Name" (missing headers read as ""); with a folder root set
// (folder_root.h), a package outside it is refused with code 501.
class DslHelpController {
 public:
  void ListAttribute(framework::Context& ctx);
  void ListSchema(framework::Context& ctx);
  void ListService(framework::Context& ctx);
  void ListServiceMethod(framework::Context& ctx);
  void ListHttpRouter(framework::Context& ctx);
};

}  // namespace quorvel::web

#include "morvath/web/beego/filters/request_body.h"

namespace quorvel::morvath::web::beego::filters {

quorvel::web::framework::Filter CreateRequestBodyFilter() {
  return [](quorvel::web::framework::Context& ctx) {
    // The server has read the whole body (within its size limit) before
    // any filter of this position runs, so the copy is the body.
    if (!ctx.Body().empty()) {
      ctx.SetData(kRequestBodyKey, ctx.Body());
    } else if (ctx.Method() == "POST" || ctx.Method() == "PUT") {
      ctx.SetData(kRequestBodyKey, std::string());
    }
  };
}

}  // namespace quorvel::morvath::web::beego::filters

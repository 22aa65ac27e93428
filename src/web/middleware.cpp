#include "web/middleware.h"

namespace quorvel::web {

framework::Filter AllowCors() {
  return [](framework::Context& ctx) {
    ctx.SetHeader("Access-Control-Allow-Methods", "OPTIONS,DELETE,POST,GET,PUT,PATCH");
    ctx.SetHeader("Access-Control-Allow-Headers", "*");
    ctx.SetHeader("Access-Control-Allow-Credentials", "true");
    ctx.SetHeader("Access-Control-Allow-Origin", "*");
    if (ctx.Method() == "OPTIONS") {
      ctx.Reply(200, "options support", "text/plain; charset=utf-8");
    }
  };
}

}  // namespace quorvel::web

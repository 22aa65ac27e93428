/*
 * Puts one fixed header list on replies and answers OPTIONS itself; the headers are set first, so
 * that answer carries them too.
 */
#include "web/middleware.h"

namespace quorvel::web {

const framework::HeaderList& CorsHeaders() {
  // Built on first use and never freed, so the returned reference stays valid.
  static const framework::HeaderList* headers = new framework::HeaderList{
      {"Access-Control-Allow-Methods", "OPTIONS,DELETE,POST,GET,PUT,PATCH"},
      {"Access-Control-Allow-Headers", "*"},
      {"Access-Control-Allow-Credentials", "true"},
      {"Access-Control-Allow-Origin", "*"},
  };
  return *headers;
}

framework::Filter AllowCors() {
  return [](framework::Context& ctx) {
    for (const auto& [name, value] : CorsHeaders()) ctx.SetHeader(name, value);
    if (ctx.Method() == "OPTIONS") {
      ctx.Reply(200, "options support", "text/plain; charset=utf-8");
    }
  };
}

}  // namespace quorvel::web

// Parses arbitrary text as a template and executes it over a fixed value of
// every kind: no input may crash the engine or throw out of it, every
// outcome is either output or an error in Go's form, and a template that
// parsed gives the same outcome each time it runs on the same value.
#include <cstdint>
#include <string>

#include "platform/tmpl/template.h"

namespace tmpl = quorvel::platform::tmpl;

namespace {

const tmpl::Value& Data() {
  static const tmpl::Value v = [] {
    tmpl::SimpleRecord r("main.Item");
    r.Set("Name", "n").Set("Path", "p").Set("N", 2).Set("Extra", tmpl::Value());
    r.SetMethod("Code", [](std::span<const tmpl::Value>) -> quorvel::platform::base::Result<tmpl::Value> {
      return tmpl::Value("\"p\"");
    });
    tmpl::List items{tmpl::MakeRecord(r), 1, 2.5, "s", tmpl::Value(), tmpl::List{true, false}};
    return tmpl::Value(tmpl::Map{{"a", 1}, {"l", items}, {"m", tmpl::Map{{"k", "v"}, {"z", tmpl::Value()}}},
                                 {"r", tmpl::MakeRecord(r)}, {"s", "text"}});
  }();
  return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  tmpl::FuncMap funcs;
  funcs["fail"] = [](std::span<const tmpl::Value>) -> quorvel::platform::base::Result<tmpl::Value> {
    return quorvel::platform::base::Error{"boom"};
  };
  funcs["list"] = [](std::span<const tmpl::Value> a) -> quorvel::platform::base::Result<tmpl::Value> {
    return tmpl::Value(tmpl::List(a.begin(), a.end()));
  };
  auto t = tmpl::Template::Parse("fuzz", text, funcs);
  if (!t.ok()) {
    if (t.error().message.rfind("template: fuzz:", 0) != 0) __builtin_trap();
    return 0;
  }
  std::string out;
  auto st = t->Execute(Data(), out);
  if (!st.ok() && st.error().message.rfind("template: fuzz:", 0) != 0) __builtin_trap();
  std::string again;
  auto st2 = t->Execute(Data(), again);
  if (st2.ok() != st.ok() || again != out) __builtin_trap();
  if (!st.ok() && st2.error().message != st.error().message) __builtin_trap();
  return 0;
}

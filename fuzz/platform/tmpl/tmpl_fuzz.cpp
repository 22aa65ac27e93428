// Parses arbitrary text as a template and executes it over a fixed value of
// every kind: no input may crash the engine or throw out of it, every
// outcome is either output or an error in Go's form, and a template that
// parsed gives the same outcome each time it runs on the same value.
#include <cstdint>
#include <string>

#include "platform/tmpl/fields.h"
#include "platform/tmpl/template.h"

namespace tmpl = quorvel::platform::tmpl;

namespace {

// A record of a field table, whose members sit in other slots than the
// SimpleRecords' own.
struct Tabled {
  std::string Path;
  std::string Name;
  std::string Shout() const { return Name + "!"; }

  static constexpr auto kTemplateFields =
      tmpl::RecordFields("main.Tabled", tmpl::Field("Path", &Tabled::Path), tmpl::Field("Name", &Tabled::Name),
                         tmpl::Method("Code", &Tabled::Shout));
};

const tmpl::Value& Data() {
  static const tmpl::Value v = [] {
    tmpl::SimpleRecord r("main.Item");
    r.Set("Name", "n").Set("Path", "p").Set("N", 2).Set("Extra", tmpl::Value());
    r.SetMethod("Code", [](std::span<const tmpl::Value>) -> quorvel::platform::base::Result<tmpl::Value> {
      return tmpl::Value("\"p\"");
    });
    // The same names in another order, one a method and a field at once,
    // and a text too long to be held in place.
    tmpl::SimpleRecord other("main.Other");
    other.Set("Path", "a path long enough to be shared").Set("Name", "o");
    other.SetMethod("Name", tmpl::FixedArity(0, [](std::span<const tmpl::Value>)
                                                    -> quorvel::platform::base::Result<tmpl::Value> {
                      return tmpl::Value("method");
                    }));
    tmpl::List items{tmpl::MakeRecord(r), 1, 2.5, "s", tmpl::Value(), tmpl::List{true, false}};
    tmpl::List mixed{tmpl::MakeRecord(r), tmpl::MakeRecord(other), tmpl::ValueOf(Tabled{"tp", "tn"}),
                     tmpl::Map{{"Name", "m"}}, tmpl::MakeRecord(r), tmpl::ValueOf(Tabled{"tq", "to"})};
    return tmpl::Value(tmpl::Map{{"a", 1}, {"l", items}, {"m", tmpl::Map{{"k", "v"}, {"z", tmpl::Value()}}},
                                 {"r", tmpl::MakeRecord(r)}, {"s", "text"}, {"x", mixed}});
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

// The failing design packages shared by the reader tests and the command-line
// tests.
#include "failing_packages.h"

namespace quorvel::dsl::parser::testing {
namespace {

// The smallest project file the cases need, with a name and nothing else. Bare cases repeat it, so
// that the fault they add is the first one the reading meets.
const char* const kProject = "metadata:\n  name: p\n";

// A package that reads without error, before the case adds its files.
Files Base() {
  // Entries ending in a slash carry no text and stand for folders. All three are needed for a
  // reading without error: the bare cases that leave one out expect "no such file or directory"
  // for it. There is deliberately no attributes folder, because a package without references reads
  // without one, and the case of a reference without that folder depends on its absence.
  return {{"project.yaml", kProject}, {"schemas/", ""}, {"services/", ""}, {"api/http/", ""}};
}

// A schema user whose attributes are the given items.
std::string UserSchema(const std::string& items) {
  // The items are pasted in unchanged, so each must start with four spaces and a dash and end with
  // a line break. Wrong indentation would give a YAML syntax error in place of the fault under
  // test. An item such as "    - text\n" becomes the first element of attributes.
  return "metadata:\n  name: user\n  attributes:\n" + items;
}

// A service folder user with one method createUser of the given metadata.
Files UserMethod(const std::string& metadata) {
  // The metadata text follows "metadata:" directly and has to bring its own two-space indentation.
  // The service file is always well formed, so the error of such a case comes from the method
  // file. The file stays createUser.yaml even when the metadata has no name, which is why the
  // messages can still say createUser.
  return {{"services/user/service.yaml", "metadata:\n  name: user\n"},
          {"services/user/methods/createUser.yaml", "metadata:\n" + metadata}};
}

// The service user with methods createUser and getUser, and an HTTP API file
// user.yaml with the given metadata.
Files UserApi(const std::string& metadata) {
  // Both methods are complete, so that reading gets past the services and reaches the HTTP file.
  // The quoted empty description matters: a key with an empty text is accepted, while a missing
  // key or one without a value is an error, as two of the method cases show.
  Files f = UserMethod("  name: createUser\n  type: command\n  description: \"\"\n");
  // The second method is a query, for the cases whose endpoint is a GET with params. The first
  // serves those with a POST and a body.
  f.push_back({"services/user/methods/getUser.yaml",
               "metadata:\n  name: getUser\n  type: query\n  description: \"\"\n"});
  // The service line is fixed here, so the caller gives only what follows it: path and endpoints,
  // indented by two spaces. Leaving one of them out is how the cases for an absent path or absent
  // endpoints are made.
  f.push_back({"api/http/user.yaml", "metadata:\n  service: user\n" + metadata});
  return f;
}

// The first list is taken by value and extended, so the caller's own list is unchanged. The order
// counts: a case that brings its own project.yaml has it after the one from Base, and the expected
// messages are those of the later text.
Files Plus(Files a, const Files& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The type name as it appears in the messages, placed between two pieces of Chinese text. The
// messages are compared in full, so the spelling must agree to the character.
const std::string kNotMap = "map[string]interface{}";

}  // namespace

// Builds n schemas, T0 to T(n-1), in which each one leads to the next and the last leads nowhere,
// so the chain is deep but never a cycle. With combines the link is a combined schema, otherwise
// an attribute of that schema type. For n = 501 the last is T500, the name both nesting messages
// give. With n = 0 the list is empty.
Files SchemaChain(int n, bool combines) {
  Files f;
  for (int i = 0; i < n; ++i) {
    // Every schema has a plain attribute v, so even the last one, which gets no link, has a list
    // of attributes that is not empty.
    std::string text = "metadata:\n  name: T" + std::to_string(i) + "\n  attributes:\n    - name: v\n";
    // The last schema must not name a successor. T501 would have no file, and a missing schema
    // could be reported in place of the nesting depth.
    if (i + 1 < n) {
      const std::string next = "T" + std::to_string(i + 1);
      // The two links differ in indentation because they sit at different levels: combines is a
      // key of metadata beside attributes, with two spaces, while c is one more item of the
      // attributes list, with four.
      text += combines ? "  combines:\n    - name: " + next + "\n"
                       : "    - name: c\n      type:\n        schema: " + next + "\n";
    }
    // The file is named after the schema it holds, since a combined schema is looked up by file
    // name: "name: T1" needs schemas/T1.yaml.
    f.push_back({"schemas/T" + std::to_string(i) + ".yaml", text});
  }
  return f;
}

// A bare case is the complete package, which is the only way to leave out something Base would
// add, such as the schemas folder. For the others the files are added to a package that reads
// without error, so the fault is theirs alone.
Files FailingPackage::Package() const { return bare ? files : Plus(Base(), files); }

// The expected texts also fix which fault is told first. In the two-file cycle, base sorts before
// order, so the message names base. A schema error carries the file's entry name until
// metadata.name has been read, and that name afterwards: user.yaml with the name account is
// reported, and looked up again, as account. Payload and body item errors carry no prefix at all.
// The percent case uses names holding %d and %s, which must come out unchanged, so names must not
// be treated as format strings.
const std::vector<FailingPackage>& FailingPackages() {
  // Each entry gives a title, the files, the full message and, for a bare package, true. {D} marks
  // the place of the package folder, whose path is not known here. Three reference cases show how
  // faults are chosen. An item with its own type ignores the faulty type in count.yaml, but the
  // next item takes it and fails. An item named "given" passes over the bad name in attributes/a
  // and meets the failure in attributes/c. Without a name of its own, it stops at attributes/a
  // first.
  static const std::vector<FailingPackage> cases = {
      // project file
      {"project file under its own name only",
       {{"shop.yaml", kProject}, {"schemas/", ""}, {"services/", ""}, {"api/http/", ""}},
       "project.yaml文件加载错误: Config File \"project\" Not Found in \"[{D}]\"", true},
      {"project file does not parse",
       {{"project.yaml", "metadata:\n  name: a: b\n"}},
       "project.yaml文件加载错误: While parsing config: yaml: line 2: mapping values are not allowed in this context"},
      {"project contact is a text",
       {{"project.yaml", "metadata:\n  contact: me\n"}},
       "project.yaml文件metadata字段解析错误: 1 error(s) decoding:\n\n* 'contact' expected a map, got 'string'"},

      // schema folder and files
      {"no schemas folder",
       {{"project.yaml", kProject}, {"services/", ""}, {"api/http/", ""}},
       "Schema:all schemas Error:open {D}/schemas: no such file or directory", true},
      {"stray file in schemas",
       {{"schemas/README.md", "# notes\n"}},
       "Schema:README Error:Config File \"README\" Not Found in \"[{D}/schemas]\""},
      {"hidden file in schemas is read as config",
       {{"schemas/.keep", ""}},
       "Schema: Error:Config File \"config\" Not Found in \"[{D}/schemas]\""},
      {"schema file does not parse",
       {{"schemas/user.yaml", "metadata: [a\n"}},
       "Schema:user Error:While parsing config: yaml: line 1: did not find expected ',' or ']'"},
      {"metadata.name names another file",
       {{"schemas/user.yaml", "metadata:\n  name: account\n"}},
       "Schema:account Error:Config File \"account\" Not Found in \"[{D}/schemas]\""},
      {"attributes not a list",
       {{"schemas/user.yaml", "metadata:\n  name: user\n  attributes: text\n"}},
       "Schema:user Error:metadata.attributes字段不能转换为预期的[]interface{}类型"},
      {"attribute item not a map",
       {{"schemas/user.yaml", UserSchema("    - text\n")}},
       "Schema:user Error:某个attribute字段不能转换为预期的map[interface{}]interface{}类型"},
      {"item key keeps its case inside lists",
       {{"schemas/user.yaml", UserSchema("    - Name: id\n")}},
       "Schema:user Error:不支持的original attribute metadata:Name"},
      {"item without name or matching file",
       {{"schemas/user.yaml", UserSchema("    - description: d\n")}},
       "Schema:user Error:某个attribute缺少一个必要的name属性"},
      {"primitive any",
       {{"schemas/user.yaml", UserSchema("    - name: a\n      type:\n        primitive: any\n")}},
       "Schema:user Error:无效的primitive定义:any"},
      {"primitive names are case-sensitive",
       {{"schemas/user.yaml", UserSchema("    - name: a\n      type:\n        primitive: String\n")}},
       "Schema:user Error:无效的primitive定义:String"},
      {"primitive and array together",
       {{"schemas/user.yaml", UserSchema("    - name: a\n      type:\n        primitive: int\n        array: int\n")}},
       "Schema:user Error:attribute重复定义type参数"},
      {"array and schema together",
       {{"schemas/user.yaml", UserSchema("    - name: a\n      type:\n        array: int\n        schema: user\n")}},
       "Schema:user Error:attribute重复定义type参数"},
      {"array of an unknown schema",
       {{"schemas/user.yaml", UserSchema("    - name: a\n      type:\n        array: User\n")}},
       "Schema:user Error:无效的array定义User"},
      {"unknown schema",
       {{"schemas/user.yaml", UserSchema("    - name: a\n      type:\n        schema: Missing\n")}},
       "Schema:user Error:未定义的schema描述: Missing"},
      {"type map naming no type",
       {{"schemas/user.yaml", UserSchema("    - name: a\n      type:\n        Primitive: int\n")}},
       "Schema:user Error:attribute(a)的type字段必须定义primitive、array或schema其中之一"},
      {"empty type map",
       {{"schemas/user.yaml", UserSchema("    - name: a\n      type: {}\n")}},
       "Schema:user Error:attribute(a)的type字段必须定义primitive、array或schema其中之一"},
      {"required not a boolean",
       {{"schemas/user.yaml", UserSchema("    - name: a\n      required: maybe\n")}},
       "Schema:user Error:attribute(a)的required字段不能转换为预期的bool类型"},
      {"ref without attributes folder",
       {{"schemas/user.yaml", UserSchema("    - ref: count\n")}},
       "Schema:user Error:open {D}/attributes: no such file or directory"},
      {"top-level attribute file whose metadata is a text",
       {{"schemas/user.yaml", UserSchema("    - ref: count\n")}, {"attributes/count.yaml", "metadata: text\n"}},
       "Schema:user Error:attribute(count)的type字段不能转换为预期的" + kNotMap + "类型"},
      {"attribute file in a sub-folder whose metadata is a text",
       {{"schemas/user.yaml", UserSchema("    - ref: count\n")}, {"attributes/common/count.yaml", "metadata: text\n"}},
       "Schema:user Error:metadata字段不能转换为预期的" + kNotMap + "类型"},
      {"attribute file whose type is a text names the attribute",
       {{"schemas/user.yaml", UserSchema("    - ref: count\n      name: total\n")},
        {"attributes/count.yaml", "metadata:\n  name: count\n  type: int\n"}},
       "Schema:user Error:attribute(total)的type字段不能转换为预期的" + kNotMap + "类型"},
      // A reference is searched for once in a reading; what the files give
      // each item still depends on what the item gives itself, in the order
      // the search met them.
      {"a file's fault reaches only the items that take from it",
       {{"schemas/user.yaml", UserSchema("    - ref: count\n      type:\n        primitive: bytes\n    - ref: count\n")},
        {"attributes/count.yaml", "metadata:\n  name: count\n  type: int\n"}},
       "Schema:user Error:attribute(count)的type字段不能转换为预期的" + kNotMap + "类型"},
      {"a file's fault comes before a failure the search met after it",
       {{"schemas/user.yaml", UserSchema("    - ref: count\n      name: given\n    - ref: count\n")},
        {"attributes/a/count.yaml", "metadata:\n  name: [x]\n"},
        {"attributes/b/count.yaml", "metadata:\n  description: b\n"},
        {"attributes/c/count.yaml", "metadata: text\n"}},
       "Schema:user Error:metadata字段不能转换为预期的" + kNotMap + "类型"},
      {"a file's fault comes before a failure the search met after it, for an item without a name",
       {{"schemas/user.yaml", UserSchema("    - ref: count\n")},
        {"attributes/a/count.yaml", "metadata:\n  name: [x]\n"},
        {"attributes/c/count.yaml", "metadata: text\n"}},
       "Schema:user Error:attribute文件count的name字段不能转换为预期的string类型"},
      {"attribute file does not parse",
       {{"schemas/user.yaml", UserSchema("    - ref: count\n")}, {"attributes/count.yaml", "metadata: [a\n"}},
       "Schema:user Error:While parsing config: yaml: line 1: did not find expected ',' or ']'"},
      {"combined schema file missing",
       {{"schemas/order.yaml", "metadata:\n  name: order\n  combines:\n    - name: nope\n"}},
       "Schema:order Error:Config File \"nope\" Not Found in \"[{D}/schemas]\""},
      {"combines form a cycle",
       {{"schemas/base.yaml", "metadata:\n  name: base\n  combines:\n    - name: order\n"},
        {"schemas/order.yaml", "metadata:\n  name: order\n  combines:\n    - name: base\n"}},
       "Schema:base Error:schema:base的combines形成了循环引用"},
      {"schemas nested one level too deep", SchemaChain(501, false),
       "Schema:T0 Error:schema的嵌套超过了500层(从T0到T500)"},
      {"combines nested one level too deep", SchemaChain(501, true),
       "Schema:T0 Error:schema:T500的combines嵌套超过了500层"},
      {"schema combines itself",
       {{"schemas/order.yaml", "metadata:\n  name: order\n  combines:\n    - name: order\n"}},
       "Schema:order Error:schema:order的combines形成了循环引用"},
      {"schema name leading out of the schemas folder",
       {{"schemas/user.yaml", "metadata:\n  name: ../../../etc/passwd\n"}},
       "Schema:../../../etc/passwd Error:无效的schema名称\"../../../etc/passwd\"，schema名称不能包含路径分隔符"},
      {"combined name leading out of the schemas folder",
       {{"schemas/user.yaml", "metadata:\n  name: user\n  combines:\n    - name: ../project\n"}},
       "Schema:user Error:无效的schema名称\"../project\"，schema名称不能包含路径分隔符"},
      {"percent signs stay as written",
       {{"schemas/p%d.yaml", "metadata:\n  name: p%d\n  attributes:\n    - Na%sme: x\n"}},
       "Schema:p%d Error:不支持的original attribute metadata:Na%sme"},

      // services and methods
      {"no services folder",
       {{"project.yaml", kProject}, {"schemas/", ""}, {"api/http/", ""}},
       "open {D}/services: no such file or directory", true},
      {"service file does not parse",
       {{"services/user/service.yaml", "metadata: [a\n"}},
       "service:user Error:While parsing config: yaml: line 1: did not find expected ',' or ']'"},
      {"method file does not parse",
       {{"services/user/methods/createUser.yaml", "metadata:\n  name: a: b\n"}},
       "service:user method: createUser Error:While parsing config: yaml: line 2: mapping values are not allowed in this context"},
      {"stray file in methods",
       {{"services/user/methods/README.md", "notes\n"}},
       "service:user method: README Error:Config File \"README\" Not Found in \"[{D}/services/user/methods]\""},
      {"method metadata not a map",
       {{"services/user/methods/createUser.yaml", "metadata: text\n"}},
       "service:user method:createUser的metadata字段不能转换为预期的" + kNotMap + "类型"},
      {"method without name", UserMethod("  type: command\n  description: d\n"),
       "service:user method:createUser必须有一个name属性"},
      {"method without type", UserMethod("  name: createUser\n  description: d\n"),
       "service:user method:createUser必须有一个type属性"},
      // A missing name or type is told before what is wrong in the payload.
      {"method without type, payload no list", UserMethod("  name: createUser\n  description: d\n  payload: x\n"),
       "service:user method:createUser必须有一个type属性"},
      {"method without name, payload no list", UserMethod("  type: command\n  description: d\n  payload: x\n"),
       "service:user method:createUser必须有一个name属性"},
      {"payload key without value", UserMethod("  name: createUser\n  type: command\n  description: d\n  payload:\n"),
       "service:user method:createUser的payload字段不能转换为预期的[]interface{}类型"},
      {"result not a list", UserMethod("  name: createUser\n  type: command\n  description: d\n  result: x\n"),
       "service:user method:createUser的result字段不能转换为预期的[]interface{}类型"},
      {"method without description", UserMethod("  name: createUser\n  type: command\n"),
       "service:user method:createUser必须有一个description属性"},
      {"method description without value", UserMethod("  name: createUser\n  type: command\n  description:\n"),
       "service:user method:createUser必须有一个description属性"},
      {"payload item errors name no file",
       UserMethod("  name: createUser\n  type: command\n  description: d\n  payload:\n    - Foo: x\n"),
       "不支持的original attribute metadata:Foo"},
      {"payload item with an empty type map",
       UserMethod("  name: createUser\n  type: command\n  description: d\n  payload:\n    - name: a\n"
                  "      type: {}\n"),
       "attribute(a)的type字段必须定义primitive、array或schema其中之一"},

      // HTTP API files
      {"no api/http folder",
       {{"project.yaml", kProject}, {"schemas/", ""}, {"services/", ""}, {"api/", ""}},
       "open {D}/api/http: no such file or directory", true},
      {"hidden file in api/http", {{"api/http/.keep", ""}},
       "http api: Error:Config File \"config\" Not Found in \"[{D}/api/http]\""},
      {"http api file does not parse", {{"api/http/user.yaml", "metadata: [a\n"}},
       "http api:user Error:While parsing config: yaml: line 1: did not find expected ',' or ']'"},
      {"service with no method file",
       {{"services/user/service.yaml", "metadata:\n  name: user\n"},
        {"api/http/user.yaml", "metadata:\n  service: user\n  path: /users\n  endpoints: []\n"}},
       "解析http api(user)错误，无效的service:user"},
      {"endpoints without value", UserApi("  path: /users\n  endpoints:\n"),
       "http api:user的metadata.endpoints字段不能转换为预期的[]interface{}类型"},
      {"endpoints absent", UserApi("  path: /users\n"),
       "http api:user的metadata.endpoints字段不能转换为预期的[]interface{}类型"},
      {"endpoint without method", UserApi("  path: /users\n  endpoints:\n    - route:\n        get: /\n"),
       "http api:user的每个endpoint必须有一个method属性"},
      {"endpoint of an unknown method",
       UserApi("  path: /users\n  endpoints:\n    - method: nothing\n      route:\n        get: /\n"),
       "解析http api:user错误，无效的method:nothing"},
      {"body item without name",
       UserApi("  path: /users\n  endpoints:\n    - method: createUser\n      route:\n        post: /\n"
               "      body:\n        - type:\n            primitive: string\n"),
       "http api:user的每个endpoint字段的body字段的每个attribute必须有一个name属性"},
      {"body item type error",
       UserApi("  path: /users\n  endpoints:\n    - method: createUser\n      route:\n        post: /\n"
               "      body:\n        - name: a\n          type:\n            primitive: text\n"),
       "无效的primitive定义:text"},
      {"endpoint without route", UserApi("  path: /users\n  endpoints:\n    - method: createUser\n"),
       "http api:user的每个endpoint字段必须有一个route属性"},
      {"params item error",
       UserApi("  path: /users\n  endpoints:\n    - method: getUser\n      route:\n        get: /\n"
               "      params:\n        - Foo: x\n"),
       "不支持的original attribute metadata:Foo"},
      {"params item with an empty type map",
       UserApi("  path: /users\n  endpoints:\n    - method: getUser\n      route:\n        get: /\n"
               "      params:\n        - name: a\n          type: {}\n"),
       "attribute(a)的type字段必须定义primitive、array或schema其中之一"},
      {"path absent", UserApi("  endpoints: []\n"),
       "http api:user的metadata.path字段不能转换为预期的string类型"},
  };
  // The table is built on the first call and kept until the program ends, so references to it and
  // to its entries stay valid between calls. All callers see the same constant list.
  return cases;
}

}  // namespace quorvel::dsl::parser::testing

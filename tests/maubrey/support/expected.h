// The design files the design-file generators write for the fixtures of the
// tests, spelt out line by line (trailing blanks included).
#pragma once

#include <string>
#include <vector>

namespace quorvel::maubrey::testing {

inline std::string RefEntry(const std::string& r) { return "  - ref: " + r + "\n    required: true\n"; }

inline std::string NameEntry(const std::string& n) {
  return "  - name: " + n + "\n    description: Attribute描述\n    type: \n      primitive: string\n";
}

inline std::string Entries(const std::vector<std::string>& refs, const std::vector<std::string>& names) {
  std::string s;
  for (const auto& r : refs) s += RefEntry(r);
  for (const auto& n : names) s += NameEntry(n);
  return s;
}

// A payload without items is written as the empty list, an empty
// description as the empty quoted text.
inline std::string MethodText(const std::string& service, const std::string& name, const std::string& type,
                              const std::string& description, const std::vector<std::string>& payloadRefs,
                              const std::vector<std::string>& payloadNames, const std::vector<std::string>& resultRefs,
                              const std::vector<std::string>& resultNames) {
  const bool noPayload = payloadRefs.empty() && payloadNames.empty();
  return "version: v1\nkind: Method\nmetadata:\n  name: " + name + "\n  type: " + type + "\n  description: " +
         (description.empty() ? "\"\"" : description) + "\n  payload:" + (noPayload ? " []" : "") + "\n" +
         Entries(payloadRefs, payloadNames) + "  result:\n" +
         Entries(resultRefs, resultNames) + "  - name: " + service + "\n    type: \n      schema: " + service + "\n";
}

inline std::string AttributeText(const std::string& name, const std::string& description, const std::string& key,
                                 const std::string& value) {
  return "version: v1\nkind: Attribute\nmetadata:\n  name: " + name + "\n  description: " + description +
         "\n  type: \n    " + key + ": " + value + "\n";
}

// The project file project.yaml of the project demo; it has no line break
// after its last line.
inline const char* kDemoProject =
    "version: v1\n"
    "kind: Project\n"
    "metadata:\n"
    "  name: demo\n"
    "  description: 演示项目\n"
    "  version: 0.0.1\n"
    "  repository: github.com/acme/demo\n"
    "  contact:\n"
    "    name: 张三\n"
    "    email: zs@acme.com";

inline const char* kUserHttpApiWithCurd =
    "version: v1\n"
    "kind: HttpApi\n"
    "metadata:\n"
    "  service: user\n"
    "  path: /users\n"
    "  endpoints: \n"
    "  - method: createUser\n"
    "    route:\n"
    "      post: /  \n"
    "  - method: updateUser\n"
    "    route:\n"
    "      put: /{Id}\n"
    "  - method: getUser\n"
    "    route:\n"
    "      get: /{Id}\n"
    "  - method: removeUser\n"
    "    route:\n"
    "      delete: /{Id}\n"
    "  - method: listUser\n"
    "    route:\n"
    "      get: /\n"
    "    params:\n"
    "      - name: offset\n"
    "      - name: limit\n";

// createUser of the service user, description 用户, with the payload ref
// tenant and name note and the result ref owner and name label.
inline const char* kCreateUser =
    "version: v1\n"
    "kind: Method\n"
    "metadata:\n"
    "  name: createUser\n"
    "  type: command\n"
    "  description: 创建用户\n"
    "  payload:\n"
    "  - ref: tenant\n"
    "    required: true\n"
    "  - name: note\n"
    "    description: Attribute描述\n"
    "    type: \n"
    "      primitive: string\n"
    "  result:\n"
    "  - ref: owner\n"
    "    required: true\n"
    "  - name: label\n"
    "    description: Attribute描述\n"
    "    type: \n"
    "      primitive: string\n"
    "  - name: user\n"
    "    type: \n"
    "      schema: user\n";

}  // namespace quorvel::maubrey::testing

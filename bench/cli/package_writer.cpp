#include "cli/package_writer.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

namespace quorvel::bench {

namespace fs = std::filesystem;

namespace {

// Shared attribute files: six at the top of attributes/, eight in common/.
struct SharedAttribute {
  const char* folder;  // "" or a sub-folder
  const char* name;
  const char* primitive;
  const char* description;
};
constexpr SharedAttribute kShared[] = {
    {"", "id", "string", "唯一标识"},          {"", "name", "string", "名称"},
    {"", "code", "string", "编码"},            {"", "title", "string", "标题"},
    {"", "amount", "float64", "金额"},         {"", "count", "int32", "数量"},
    {"common", "createdAt", "datetime", "创建时间"}, {"common", "updatedAt", "datetime", "更新时间"},
    {"common", "email", "string", "电子邮箱"},  {"common", "phone", "string", "电话"},
    {"common", "remark", "string", "备注"},     {"common", "status", "int32", "状态"},
    {"common", "version", "int64", "版本号"},   {"common", "enabled", "boolean", "是否启用"},
};
constexpr int kCommonFirst = 6, kCommonCount = 8;

constexpr const char* kPrimitives[] = {"string", "int32", "int64", "float64", "boolean", "datetime", "uint", "bytes"};

bool IsLeaf(int i) { return i % 5 == 4; }

struct Writer {
  std::string error;
  void File(const fs::path& p, const std::string& text) {
    if (!error.empty()) return;
    std::error_code ec;
    fs::create_directories(p.parent_path(), ec);
    std::ofstream out(p, std::ios::binary);
    out << text;
    if (!out) error = "cannot write " + p.string();
  }
};

std::string Schema(int i, int n) {
  std::string s = "version: v1\nkind: Schema\nmetadata:\n  name: " + SchemaName(i) + "\n  description: 第" +
                  std::to_string(i) + "个实体\n  attributes:\n    - ref: id\n";
  // The read model finds a row by the model's own text identifier.
  s += "    - ref: id\n      name: " + SchemaName(i) + "Id\n";
  const SharedAttribute& shared = kShared[kCommonFirst + i % kCommonCount];
  s += std::string("    - ref: ") + shared.name + "\n";
  const int fields = 10 + (i * 7) % 11;
  const int leaf = i - i % 5 + 4;
  const bool nests = !IsLeaf(i) && leaf < n;
  int own = fields - 3 - (nests ? 3 : 1);
  for (int j = 0; j < own; j++) {
    char buf[160];
    std::snprintf(buf, sizeof buf,
                  "    - name: field%02d\n      description: 字段%d\n      type:\n        primitive: %s\n", j, j,
                  kPrimitives[(i + j) % 8]);
    s += buf;
    if (j % 4 == 0) s += "      required: true\n";
  }
  s += "    - name: tags\n      description: 标签\n      type:\n        array: string\n";
  if (nests) {
    s += "    - name: detail\n      description: 明细\n      type:\n        schema: " + SchemaName(leaf) + "\n";
    s += "    - name: children\n      description: 子项\n      type:\n        array: " + SchemaName(leaf) +
         "\n      required: true\n";
    s += "    - ref: code\n      name: code" + std::to_string(i % 3) + "\n";
  }
  if (nests && i % 10 == 0) s += "  combines:\n    - name: " + SchemaName(leaf) + "\n";
  return s;
}

std::string Method(const std::string& name, const char* type, const std::string& payload, const std::string& result) {
  return "version: v1\nkind: Method\nmetadata:\n  name: " + name + "\n  type: " + type + "\n  description: 方法" +
         name + "\n  payload:\n" + payload + "  result:\n" + result;
}

}  // namespace

std::string SchemaName(int i) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "Item%04d", i);
  return buf;
}

std::string ServiceName(int k) { return SchemaName(5 * k); }

std::string ApiName(int k) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "item%04d", 5 * k);
  return buf;
}

std::string WritePackage(const std::string& folder, const PackageShape& shape) {
  std::error_code ec;
  fs::remove_all(folder, ec);
  const fs::path d(folder);
  const int n = shape.schemas;
  Writer w;
  w.File(d / "project.yaml",
         "version: v1\nkind: Project\nmetadata:\n  name: bench\n  title: Bench\n  description: 基准设计包\n"
         "  version: 0.0.1\n  repository: example.com/bench\n  contact:\n    name: Bench Team\n"
         "    email: bench@example.com\n");
  for (const SharedAttribute& a : kShared) {
    fs::path p = d / "attributes";
    if (*a.folder != '\0') p /= a.folder;
    w.File(p / (std::string(a.name) + ".yaml"),
           std::string("version: v1\nkind: Attribute\nmetadata:\n  name: ") + a.name + "\n  description: " +
               a.description + "\n" + (a.name == std::string("id") ? "  required: true\n" : "") +
               "  type:\n    primitive: " + a.primitive + "\n");
  }
  for (int i = 0; i < n; i++) w.File(d / "schemas" / (SchemaName(i) + ".yaml"), Schema(i, n));
  fs::create_directories(d / "services", ec);
  fs::create_directories(d / "api" / "http", ec);
  for (int k = 0; 5 * k < n; k++) {
    const std::string s = ServiceName(k), api = ApiName(k);
    const std::string leaf = SchemaName(5 * k + 4);
    const bool hasLeaf = 5 * k + 4 < n;
    const fs::path sf = d / "services" / api;
    w.File(sf / "service.yaml",
           "version: v1\nkind: Service\nmetadata:\n  name: " + s + "\n  description: 服务" + s + "\n");
    const std::string one = "    - name: " + s + "\n      description: 结果\n      type:\n        schema: " + s + "\n";
    std::string createPayload =
        "    - name: name\n      description: 名称\n      type:\n        primitive: string\n      required: true\n"
        "    - ref: email\n      required: true\n";
    if (hasLeaf) createPayload += "    - name: detail\n      description: 明细\n      type:\n        schema: " + leaf + "\n";
    w.File(sf / "methods" / ("create" + s + ".yaml"), Method("create" + s, "command", createPayload, one));
    w.File(sf / "methods" / ("get" + s + ".yaml"), Method("get" + s, "query", "    - ref: id\n", one));
    w.File(sf / "methods" / ("list" + s + ".yaml"),
           Method("list" + s, "query",
                  "    - name: offset\n      description: 起始位置\n      type:\n        primitive: int\n"
                  "    - name: limit\n      description: 条数\n      type:\n        primitive: int\n",
                  "    - name: items\n      description: 列表\n      type:\n        array: " + s + "\n"));
    w.File(d / "api" / "http" / (api + ".yaml"),
           "version: v1\nkind: HttpApi\nmetadata:\n  service: " + s + "\n  path: /" + api +
               "\n  endpoints:\n"
               "    - method: create" + s + "\n      route:\n        post: /\n"
               "      body:\n        - name: name\n          type:\n            primitive: string\n"
               "          required: true\n"
               "      responses:\n        - code: 201\n          description: 已创建\n"
               "        - code: 400\n          description: 请求无效\n"
               "    - method: get" + s + "\n      route:\n        get: /{id}\n      params:\n        - ref: id\n"
               "      responses:\n        - code: 200\n          description: 找到\n"
               "        - code: 404\n          description: 没有找到\n"
               "    - method: list" + s + "\n      route:\n        get: /\n      params:\n"
               "        - name: offset\n          type:\n            primitive: int\n"
               "        - name: limit\n          type:\n            primitive: int\n"
               "      responses:\n        - description: 列表\n");
  }
  return w.error;
}

}  // namespace quorvel::bench

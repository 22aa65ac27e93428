/*
 * Builds a synthetic design package on disk, a tree of YAML files whose size and richness depend
 * on a schema count and one of two layouts. WritePackage clears the target, then writes the
 * project, the shared attributes, the schemas and last the services with their HTTP APIs, passing
 * each file through one Writer that remembers the first failure. Text is computed from the index
 * and the count alone, so equal shapes give equal bytes. Schemas and services are generated
 * separately and agree only because both repeat the same index arithmetic, so a change to a
 * schema's fields usually needs the same change in the creation payloads.
 */
#include "cli/package_writer.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <system_error>
#include <utility>
#include <vector>

namespace quorvel::bench {

namespace fs = std::filesystem;

namespace {

// Shared attribute files: six at the top of attributes/, eight in common/.
struct SharedAttribute {
  // Only places the file. References carry the bare name without the folder, and no name occurs
  // twice across kShared and kAudit.
  const char* folder;  // "" or a sub-folder
  // Serves as the file name, the metadata name and the text that schemas and payloads put after
  // "ref:".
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
// Index range of the common/ entries in kShared, to be kept in step with the table. Schema 9 takes
// entry 6 + 9 % 8 = 7, updatedAt. Starting at 6 keeps the pick away from id, which each schema
// already references by itself.
constexpr int kCommonFirst = 6, kCommonCount = 8;
// The wide shape's second sub-folder.
constexpr SharedAttribute kAudit[] = {
    {"audit", "createdBy", "string", "创建人"}, {"audit", "updatedBy", "string", "修改人"},
    {"audit", "deletedAt", "datetime", "删除时间"}, {"audit", "tenant", "string", "租户"},
    {"audit", "owner", "string", "负责人"},     {"audit", "traceId", "string", "追踪标识"},
};
// Must equal the length of kAudit, since it is the modulus of the picks. Being 6, it also makes
// the picks i and i + 3 differ for every i.
constexpr int kAuditCount = 6;

// Indexed with a literal % 8 in Schema and WideField, so adding or removing a type means changing
// those too.
constexpr const char* kPrimitives[] = {"string", "int32", "int64", "float64", "boolean", "datetime", "uint", "bytes"};

// The narrow shape works in groups of five, and the last of each group (4, 9, 14, ...) nests
// nothing. The other four refer only to that one, so nesting cannot form a cycle.
bool IsLeaf(int i) { return i % 5 == 4; }

// Lets callers write many files without checking each: after the first failure File does nothing,
// and error still names the file that failed first.
struct Writer {
  std::string error;
  void File(const fs::path& p, const std::string& text) {
    if (!error.empty()) return;
    // The directory error is not looked at here. Without its folder the stream fails to open, and
    // the test after writing records the path.
    std::error_code ec;
    fs::create_directories(p.parent_path(), ec);
    std::ofstream out(p, std::ios::binary);
    out << text;
    if (!out) error = "cannot write " + p.string();
  }
};

// Narrow schema i of n. The count matters because the leaf of the last group may lie beyond the
// end of the package.
std::string Schema(int i, int n) {
  std::string s = "version: v1\nkind: Schema\nmetadata:\n  name: " + SchemaName(i) + "\n  description: 第" +
                  std::to_string(i) + "个实体\n  attributes:\n    - ref: id\n";
  // The read model finds a row by the model's own text identifier.
  s += "    - ref: id\n      name: " + SchemaName(i) + "Id\n";
  // NarrowServices repeats this choice for its creation payload, with i = 5 * k.
  const SharedAttribute& shared = kShared[kCommonFirst + i % kCommonCount];
  s += std::string("    - ref: ") + shared.name + "\n";
  // Runs from 10 to 20 and, as 7 and 11 share no factor, takes each value once in 11 consecutive
  // schemas.
  const int fields = 10 + (i * 7) % 11;
  const int leaf = i - i % 5 + 4;
  // A group cut short by the end of the package has no leaf to point at. With n = 52, schema 50
  // would need schema 54, so it nests nothing and stays free of dangling names.
  const bool nests = !IsLeaf(i) && leaf < n;
  // Number of plain generated fields. Schema 0 nests and has fields = 10, giving 4 (field00 to
  // field03); schema 4 is a leaf with fields = 16, giving 12. The result is never below 4.
  int own = fields - 3 - (nests ? 3 : 1);
  for (int j = 0; j < own; j++) {
    // The type rotates with i + j, so the same field name has different types in neighbouring
    // schemas: field00 is a string in schema 0 and an int32 in schema 1.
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
    // Renames the shared code attribute to code0, code1 or code2. The creation payload in
    // NarrowServices must arrive at the same digit.
    s += "    - ref: code\n      name: code" + std::to_string(i % 3) + "\n";
  }
  // Only the first schema of every second group (0, 10, 20, ...) combines its leaf, and only if
  // that leaf exists.
  if (nests && i % 10 == 0) s += "  combines:\n    - name: " + SchemaName(leaf) + "\n";
  return s;
}

// payload and result are pasted in unchanged, so each must be complete list items, indented by
// four spaces and ending in a newline.
std::string Method(const std::string& name, const char* type, const std::string& payload, const std::string& result) {
  return "version: v1\nkind: Method\nmetadata:\n  name: " + name + "\n  type: " + type + "\n  description: 方法" +
         name + "\n  payload:\n" + payload + "  result:\n" + result;
}

// One own attribute of a wide schema or payload.
std::string WideField(const char* prefix, int j, int salt, const char* indent) {
  char buf[256];
  // With j = 3 and salt = 0 the sum is 3, so this is an array of float64, and the test below makes
  // it required as 3 % 3 is 0. The moduli 7, 8 and 3 share no factor, so the combinations repeat
  // only after 168 steps.
  std::snprintf(buf, sizeof buf, "%s- name: %s%02d\n%s  description: %s字段%d\n%s  type:\n%s    %s: %s\n", indent,
                prefix, j, indent, prefix, j, indent, indent, (j + salt) % 7 == 3 ? "array" : "primitive",
                kPrimitives[(j + salt) % 8]);
  std::string s = buf;
  if ((j + salt) % 3 == 0) s += std::string(indent) + "  required: true\n";
  return s;
}

// Chains of four: the head nests the next two and the tail, the second the
// third, the third the tail; the tail nests nothing.
std::string WideSchema(int i, int n) {
  std::string s = "version: v1\nkind: Schema\nmetadata:\n  name: " + SchemaName(i) + "\n  description: 第" +
                  std::to_string(i) + "个宽实体，字段较多\n  attributes:\n    - ref: id\n";
  s += "    - ref: id\n      name: " + SchemaName(i) + "Id\n";
  s += std::string("    - ref: ") + kShared[kCommonFirst + i % kCommonCount].name + "\n";
  // WideServices builds its creation payload from the same three shared picks, including the
  // required flag on the last. Schema 4 takes owner and updatedBy.
  s += std::string("    - ref: ") + kAudit[i % kAuditCount].name + "\n";
  s += std::string("    - ref: ") + kAudit[(i + 3) % kAuditCount].name + "\n      required: true\n";
  // Schema 6 has head 4 and place 2, so it nests schema 7. References always point to a higher
  // index within the chain, which rules out cycles.
  const int head = i - i % 4, place = i % 4;
  std::vector<int> nested;
  if (place == 0) nested = {head + 1, head + 3};
  if (place == 1 || place == 2) nested = {i + 1};
  // Drops links past the end of the package. With n = 50, schema 48 keeps 49 and loses 51, and
  // schema 49 nests nothing.
  std::erase_if(nested, [n](int k) { return k >= n; });
  const int fields = 24 + (i * 7) % 17;
  // Takes off the five references above and two fields per nested schema (one single, one array),
  // so the total comes to exactly fields. Schema 0 has 24 - 5 - 4 = 15 of its own. This has to
  // follow the erase, or dropped links would be counted.
  const int own = fields - 5 - 2 * static_cast<int>(nested.size());
  for (int j = 0; j < own; j++) s += WideField("field", j, i, "    ");
  for (size_t k = 0; k < nested.size(); k++) {
    const std::string other = SchemaName(nested[k]), tag = std::to_string(k);
    s += "    - name: part" + tag + "\n      description: 组成部分" + tag + "\n      type:\n        schema: " + other +
         "\n      required: true\n";
    s += "    - name: parts" + tag + "\n      description: 组成部分列表" + tag + "\n      type:\n        array: " +
         other + "\n";
  }
  if (place == 0 && head + 3 < n) s += "  combines:\n    - name: " + SchemaName(head + 3) + "\n";
  return s;
}

}  // namespace

// Zero padding makes names sort in index order up to 9999; larger indexes just get longer. The
// buffer holds any 32-bit int.
std::string SchemaName(int i) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "Item%04d", i);
  return buf;
}

namespace {

// Every how-manyth schema has a service and an HTTP API.
int ServiceEvery(Layout layout) { return layout == Layout::Wide ? 3 : 5; }

}  // namespace

// Any value other than Wide reads as narrow, as in ServiceEvery.
const char* LayoutName(Layout layout) { return layout == Layout::Wide ? "wide" : "narrow"; }

// A service carries the name of the schema it serves: k = 2 gives Item0006 in the wide layout and
// Item0010 in the narrow one.
std::string ServiceName(int k, Layout layout) { return SchemaName(ServiceEvery(layout) * k); }

// Same digits as ServiceName with a small initial. The result also names the service's folder, its
// HTTP API file and its URL path.
std::string ApiName(int k, Layout layout) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "item%04d", ServiceEvery(layout) * k);
  return buf;
}

namespace {

// A service with three methods and an HTTP API for every fifth schema.
void NarrowServices(Writer& w, const fs::path& d, int n) {
  // The 5 is ServiceEvery's narrow value written out, and it is also the group size in Schema. The
  // three have to change together. With n = 50 this gives ten services.
  for (int k = 0; 5 * k < n; k++) {
    const std::string s = ServiceName(k), api = ApiName(k);
    const std::string leaf = SchemaName(5 * k + 4);
    const bool hasLeaf = 5 * k + 4 < n;
    const fs::path sf = d / "services" / api;
    w.File(sf / "service.yaml",
           "version: v1\nkind: Service\nmetadata:\n  name: " + s + "\n  description: 服务" + s + "\n");
    const std::string one = "    - name: " + s + "\n      description: 结果\n      type:\n        schema: " + s + "\n";
    // A creation copies fields the entity has, of its types (its own
    // fields are left out: a schema it combines has fields of those names
    // and other types); finding one takes the entity's own identifier.
    std::string createPayload = "    - ref: id\n      name: " + s + "Id\n" + std::string("    - ref: ") +
                                kShared[kCommonFirst + 5 * k % kCommonCount].name + "\n";
    // Mirrors the nests condition in Schema for i = 5 * k: without a leaf the entity has neither
    // detail nor a code field to copy. For k = 1 the name is code2, as 5 % 3 is 2.
    if (hasLeaf) {
      createPayload += "    - name: detail\n      description: 明细\n      type:\n        schema: " + leaf + "\n";
      createPayload += "    - ref: code\n      name: code" + std::to_string(5 * k % 3) + "\n";
    }
    w.File(sf / "methods" / ("create" + s + ".yaml"), Method("create" + s, "command", createPayload, one));
    w.File(sf / "methods" / ("get" + s + ".yaml"),
           Method("get" + s, "query", "    - ref: id\n    - ref: id\n      name: " + s + "Id\n", one));
    w.File(sf / "methods" / ("list" + s + ".yaml"),
           Method("list" + s, "query",
                  "    - name: offset\n      description: 起始位置\n      type:\n        primitive: int\n"
                  "    - name: limit\n      description: 条数\n      type:\n        primitive: int\n",
                  "    - name: items\n      description: 列表\n      type:\n        array: " + s + "\n"));
    // The endpoints refer to methods by name, so they must match the three method files written
    // just above.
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
}

// A service with six methods and an HTTP API with six endpoints for every
// third schema.
void WideServices(Writer& w, const fs::path& d, int n) {
  // The 3 is ServiceEvery's wide value written out. Chains are four long, so successive services
  // fall on different places of a chain.
  for (int k = 0; 3 * k < n; k++) {
    const std::string s = ServiceName(k, Layout::Wide), api = ApiName(k, Layout::Wide);
    const fs::path sf = d / "services" / api;
    w.File(sf / "service.yaml", "version: v1\nkind: Service\nmetadata:\n  name: " + s + "\n  description: 服务" + s +
                                    "，六个方法\n");
    const std::string one = "    - name: " + s + "\n      description: 结果\n      type:\n        schema: " + s + "\n";
    const std::string many = "    - name: items\n      description: 列表\n      type:\n        array: " + s +
                             "\n    - name: total\n      description: 总数\n      type:\n        primitive: int64\n";
    const std::string name =
        "    - name: name\n      description: 名称\n      type:\n        primitive: string\n      required: true\n";
    std::string inputs;
    // Used by both update and search. The salt is the service number k, not the schema index, so
    // these types do not follow the entity's own fields.
    for (int j = 0; j < 4; j++) inputs += WideField("input", j, k, "    ");
    // A creation copies fields the entity has, of its types (its own
    // fields are left out: the tail a head combines has fields of those
    // names and other types; the first part is the next schema of the chain
    // unless the entity is a tail); finding one takes the entity's own
    // identifier.
    const int e = 3 * k;
    const std::string fields = "    - ref: id\n      name: " + s + "Id\n" + "    - ref: " +
                               kShared[kCommonFirst + e % kCommonCount].name + "\n    - ref: " +
                               kAudit[e % kAuditCount].name + "\n    - ref: " + kAudit[(e + 3) % kAuditCount].name +
                               "\n      required: true\n";
    // Follows WideSchema, where part0 is the next schema for places 0 to 2. For k = 1 the entity
    // is schema 3, a tail, and gets none; for k = 2 it is schema 6 and part0 is Item0007.
    const std::string nested = e + 1 < n && e % 4 != 3
                                   ? "    - name: part0\n      description: 组成部分0\n      type:\n"
                                     "        schema: " + SchemaName(e + 1) + "\n"
                                   : "";
    const std::string byOwnId = "    - ref: id\n      name: " + s + "Id\n      required: true\n";
    auto method = [&](const std::string& verb, const char* type, const std::string& payload,
                      const std::string& result) {
      // File name and method name come from the same verb + s, which the endpoints below spell out
      // again.
      w.File(sf / "methods" / (verb + s + ".yaml"), Method(verb + s, type, payload, result));
    };
    method("create", "command", fields + nested, one);
    method("get", "query", "    - ref: id\n" + byOwnId, one);
    method("list", "query",
           "    - name: offset\n      description: 起始位置\n      type:\n        primitive: int\n"
           "    - name: limit\n      description: 条数\n      type:\n        primitive: int\n"
           "    - name: sort\n      description: 排序\n      type:\n        primitive: string\n",
           many);
    method("update", "command", "    - ref: id\n      required: true\n" + byOwnId + name + inputs, one);
    method("remove", "command", "    - ref: id\n" + byOwnId,
           "    - name: removed\n      description: 是否已删除\n      type:\n        primitive: boolean\n");
    method("search", "query",
           "    - name: keyword\n      description: 关键字\n      type:\n        primitive: string\n"
           "      required: true\n" + inputs,
           many);
    const std::string body = "      body:\n        - name: name\n          type:\n            primitive: string\n"
                             "          required: true\n        - name: note\n          type:\n"
                             "            primitive: string\n";
    const std::string byId = "      params:\n        - ref: id\n";
    // A code of 0 means an entry without a code line, as the list endpoint uses; the order given
    // is the order written.
    auto responses = [](std::initializer_list<std::pair<int, const char*>> codes) {
      std::string r = "      responses:\n";
      for (const auto& [code, text] : codes) {
        r += code == 0 ? std::string("        - description: ") + text + "\n"
                       : "        - code: " + std::to_string(code) + "\n          description: " + text + "\n";
      }
      return r;
    };
    w.File(d / "api" / "http" / (api + ".yaml"),
           "version: v1\nkind: HttpApi\nmetadata:\n  service: " + s + "\n  path: /" + api + "\n  endpoints:\n" +
               "    - method: create" + s + "\n      route:\n        post: /\n" + body +
               responses({{201, "已创建"}, {400, "请求无效"}, {409, "已存在"}}) +
               "    - method: get" + s + "\n      route:\n        get: /{id}\n" + byId +
               responses({{200, "找到"}, {404, "没有找到"}}) +
               "    - method: list" + s + "\n      route:\n        get: /\n      params:\n"
               "        - name: offset\n          type:\n            primitive: int\n"
               "        - name: limit\n          type:\n            primitive: int\n"
               "        - name: sort\n          type:\n            primitive: string\n" +
               responses({{0, "列表"}}) +
               "    - method: update" + s + "\n      route:\n        put: /{id}\n" + byId + body +
               responses({{200, "已修改"}, {400, "请求无效"}, {404, "没有找到"}}) +
               "    - method: remove" + s + "\n      route:\n        delete: /{id}\n" + byId +
               responses({{204, "已删除"}, {404, "没有找到"}}) +
               "    - method: search" + s + "\n      route:\n        post: /search\n" +
               "      body:\n        - name: keyword\n          type:\n            primitive: string\n" +
               responses({{200, "结果"}, {400, "请求无效"}}));
  }
}

}  // namespace

// Replaces whatever the folder held, so files of an earlier, larger package cannot linger. Returns
// "" on success, otherwise the message of the first file that failed.
std::string WritePackage(const std::string& folder, const PackageShape& shape) {
  std::error_code ec;
  fs::remove_all(folder, ec);
  const fs::path d(folder);
  const int n = shape.schemas;
  const bool wide = shape.layout == Layout::Wide;
  Writer w;
  w.File(d / "project.yaml",
         "version: v1\nkind: Project\nmetadata:\n  name: bench\n  title: Bench\n  description: 基准设计包\n"
         "  version: 0.0.1\n  repository: example.com/bench\n  contact:\n    name: Bench Team\n"
         "    email: bench@example.com\n");
  std::vector<SharedAttribute> shared(std::begin(kShared), std::end(kShared));
  // Narrow packages get no audit/ folder, and nothing in their schemas or services refers to those
  // attributes.
  if (wide) shared.insert(shared.end(), std::begin(kAudit), std::end(kAudit));
  for (const SharedAttribute& a : shared) {
    fs::path p = d / "attributes";
    if (*a.folder != '\0') p /= a.folder;
    // Only id is marked required in its own definition; the other attributes become required, if
    // at all, where they are referenced.
    w.File(p / (std::string(a.name) + ".yaml"),
           std::string("version: v1\nkind: Attribute\nmetadata:\n  name: ") + a.name + "\n  description: " +
               a.description + "\n" + (a.name == std::string("id") ? "  required: true\n" : "") +
               "  type:\n    primitive: " + a.primitive + "\n");
  }
  for (int i = 0; i < n; i++) {
    w.File(d / "schemas" / (SchemaName(i) + ".yaml"), wide ? WideSchema(i, n) : Schema(i, n));
  }
  // A package without schemas gets no service or API file, so these folders would otherwise be
  // absent.
  fs::create_directories(d / "services", ec);
  fs::create_directories(d / "api" / "http", ec);
  if (wide) {
    WideServices(w, d, n);
  } else {
    NarrowServices(w, d, n);
  }
  return w.error;
}

}  // namespace quorvel::bench

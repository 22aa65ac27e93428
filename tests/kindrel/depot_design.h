// The design package that the Scala tests through the built program
// generate from, beside the bundled example.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

namespace quorvel::kindrel::testing {

// Writes one file and makes its parent folders first, so callers may write in any order. Text
// already in the file is replaced.
inline void WriteDesignFile(const std::filesystem::path& p, const std::string& text) {
  std::filesystem::create_directories(p.parent_path());
  // Binary mode keeps "\n" as it is on every platform. The stream is a temporary, so it is flushed
  // and closed at the end of this statement and the file can be read as soon as the function
  // returns.
  std::ofstream(p, std::ios::binary) << text;
}

// A package with every primitive type (in the model and in a payload),
// required and optional fields, lists of primitives and of design types,
// design types inside design types, a method of every kind (the create,
// update, remove, get and list methods, another query, other commands and a
// command whose name begins with a letter without case), endpoints with path
// and query parameters of several types, and an HTTP service named otherwise
// than its model.
inline void WriteDepotDesign(const std::filesystem::path& dir) {
  // Sets the layout that the rest follows: project.yaml at the root, then the folders schemas,
  // services/item and api/http beside it.
  WriteDesignFile(dir / "project.yaml", "version: v1\nkind: Project\nmetadata:\n  name: depot\n  repository: example.com/depot\n");
  // Gives one list entry for an attributes or payload block. The type argument is a whole YAML
  // pair, such as "primitive: int32", "array: Line" or "schema: Geo". The indentation is part of
  // the format: the entry sits at four spaces, its keys at six and the type pair at eight, which
  // fits below a key at two.
  auto field = [](const std::string& name, const std::string& type, bool required) {
    std::string s = "    - name: " + name + "\n      type:\n        " + type + "\n";
    // An optional field has no required line at all, rather than one that says false.
    if (required) s += "      required: true\n";
    return s;
  };
  // The name serves as file name, metadata name and description. The attributes are field()
  // results joined together; each ends in a newline, so they need no separator.
  auto schema = [&](const std::string& name, const std::string& attributes) {
    WriteDesignFile(dir / "schemas" / (name + ".yaml"), "version: v1\nkind: Schema\nmetadata:\n  name: " + name +
                                                      "\n  description: " + name + "\n  attributes:\n" + attributes);
  };
  // Geo is the innermost type: item has a place of type Place, and Place has a geo of type Geo,
  // which makes two levels of nesting. The types refer to each other by name, so these names and
  // the references must change together.
  schema("Geo", field("lat", "primitive: float64", true) + field("lng", "primitive: float64", true));
  schema("Place", field("city", "primitive: string", true) + field("geo", "schema: Geo", false));
  schema("Line", field("sku", "primitive: string", true) + field("qty", "primitive: int32", true) +
                     field("note", "primitive: string", false));
  // The entity has the same name as the service below. Required fields are itemId, itemName, i32,
  // u64 and tags; the others are optional, so numbers and lists occur in both forms. The item type
  // also uses Line inside a list and Place directly.
  schema("item", field("itemId", "primitive: string", true) + field("itemName", "primitive: string", true) +
                     field("b", "primitive: boolean", false) + field("i", "primitive: int", false) +
                     field("i32", "primitive: int32", true) + field("i64", "primitive: int64", false) +
                     field("u", "primitive: uint", false) + field("u32", "primitive: uint32", false) +
                     field("u64", "primitive: uint64", true) + field("f32", "primitive: float32", false) +
                     field("f64", "primitive: float64", false) + field("s", "primitive: string", false) +
                     field("dt", "primitive: datetime", false) + field("by", "primitive: bytes", false) +
                     field("tags", "array: string", true) + field("nums", "array: int64", false) +
                     field("lines", "array: Line", false) + field("place", "schema: Place", false));
  WriteDesignFile(dir / "services/item/service.yaml", "version: v1\nkind: Service\nmetadata:\n  name: item\n  description: 货品服务\n");
  // One row becomes one method file. The payload holds field() results, whose indentation suits
  // the payload key as well as the attributes key.
  struct Method {
    const char* name;
    const char* type;
    std::string payload;
  };
  // createItem has no itemId, while updateItem requires nothing else, so the two payloads differ
  // in more than their names. adjustItem is the payload with every primitive type used in item,
  // plus a list of int64. Fields such as note, keyword and flag are not part of item, so a payload
  // is not just a subset of the entity.
  const Method methods[] = {
      {"createItem", "command",
       field("itemName", "primitive: string", true) + field("i32", "primitive: int32", true) +
           field("tags", "array: string", true) + field("lines", "array: Line", false) +
           field("place", "schema: Place", false) + field("dt", "primitive: datetime", false)},
      {"updateItem", "command",
       field("itemId", "primitive: string", true) + field("itemName", "primitive: string", false) +
           field("f64", "primitive: float64", false) + field("tags", "array: string", false) +
           field("dt", "primitive: datetime", false)},
      {"removeItem", "command", field("itemId", "primitive: string", true)},
      {"getItem", "query", field("itemId", "primitive: string", true)},
      {"listItem", "query",
       field("offset", "primitive: int", false) + field("limit", "primitive: int", false) +
           field("itemName", "primitive: string", false)},
      {"searchItem", "query", field("keyword", "primitive: string", true) + field("minQty", "primitive: int32", false)},
      {"approveItem", "command",
       field("itemId", "primitive: string", true) + field("note", "primitive: string", true) +
           field("at", "primitive: datetime", false)},
      {"标记Item", "command", field("itemId", "primitive: string", true) + field("flag", "primitive: boolean", false)},
      {"adjustItem", "command",
       field("itemId", "primitive: string", true) + field("b", "primitive: boolean", false) +
           field("i", "primitive: int", false) + field("i32", "primitive: int32", true) +
           field("i64", "primitive: int64", false) + field("u", "primitive: uint", false) +
           field("u32", "primitive: uint32", false) + field("u64", "primitive: uint64", true) +
           field("f32", "primitive: float32", false) + field("f64", "primitive: float64", false) +
           field("s", "primitive: string", false) + field("dt", "primitive: datetime", false) +
           field("by", "primitive: bytes", false) + field("nums", "array: int64", false)},
  };
  // The file takes the name of its method, so one of them has a file name outside ASCII. The
  // payload is written last because its block runs to the end of the file.
  for (const Method& m : methods) {
    WriteDesignFile(dir / "services/item/methods" / (std::string(m.name) + ".yaml"),
              std::string("version: v1\nkind: Method\nmetadata:\n  name: ") + m.name + "\n  type: " + m.type +
                  "\n  description: " + m.name + "\n  payload:\n" + m.payload);
  }
  // This is not field() with another name: it sits deeper, with the entry at eight spaces, below
  // the params key of an endpoint. It takes a bare primitive name, such as "int32", and writes no
  // required line.
  auto param = [](const std::string& name, const std::string& type) {
    return "        - name: " + name + "\n          type:\n            primitive: " + type + "\n";
  };
  // The file is called shelf, and it is the line "service: item" that ties it to the service;
  // endpoints then refer to methods by name. Some routes are close to each other on purpose of
  // coverage: /search stands beside /{itemId} for the same verb. approveItem lists itemId under
  // params although it is in its path, while adjustItem leaves its three path values out of
  // params. Its payload also has fields, such as s and nums, that are in neither place.
  WriteDesignFile(dir / "api/http/shelf.yaml",
            "version: v1\nkind: HttpApi\nmetadata:\n  service: item\n  path: /api/items\n  endpoints:\n"
            "    - method: createItem\n      route:\n        post: /\n"
            "    - method: updateItem\n      route:\n        put: /{itemId}\n"
            "    - method: removeItem\n      route:\n        delete: /{itemId}\n"
            "    - method: getItem\n      route:\n        get: /{itemId}\n"
            "    - method: listItem\n      route:\n        get: /\n      params:\n" +
                param("offset", "int") + param("limit", "int") + param("itemName", "string") +
                "    - method: searchItem\n      route:\n        get: /search\n      params:\n" +
                param("keyword", "string") + param("minQty", "int32") +
                "    - method: approveItem\n      route:\n        post: /{itemId}/approve\n      params:\n" +
                param("itemId", "string") + param("at", "datetime") +
                "    - method: 标记Item\n      route:\n        post: /{itemId}/mark\n"
                "    - method: adjustItem\n      route:\n        post: /{itemId}/adjust/{i32}/{u64}\n      params:\n" +
                param("i64", "int64") + param("f32", "float32") + param("b", "boolean") + param("by", "bytes") +
                param("dt", "datetime"));
}

}  // namespace quorvel::kindrel::testing

/*
 * Turns a parsed file into plain text, one line per visited node with its kind name, start and
 * end. DumpTree walks the tree, takes each name from KindName and adds lines for the comment
 * groups tied to a node, then lists the file's comment groups at the end. The output depends only
 * on the tree, so two trees can be compared as text.
 */
#include "platform/gosrc/dump.h"

#include <array>

#include "platform/gosrc/walk.h"

namespace quorvel::platform::gosrc {

// The kind's numeric value is the index, so the names must stand in the enum's order and
// Kind::File must stay its last value, since it sets the array size. A name left out shifts the
// later ones and leaves an empty string at the end.
std::string_view KindName(Kind k) {
  static constexpr std::array<std::string_view, static_cast<size_t>(Kind::File) + 1> kNames = {
      "BadExpr", "Ident", "Ellipsis", "BasicLit", "FuncLit", "CompositeLit", "ParenExpr",
      "SelectorExpr", "IndexExpr", "IndexListExpr", "SliceExpr", "TypeAssertExpr", "CallExpr",
      "StarExpr", "UnaryExpr", "BinaryExpr", "KeyValueExpr", "ArrayType", "StructType",
      "FuncType", "InterfaceType", "MapType", "ChanType", "BadStmt", "DeclStmt", "EmptyStmt",
      "LabeledStmt", "ExprStmt", "SendStmt", "IncDecStmt", "AssignStmt", "GoStmt", "DeferStmt",
      "ReturnStmt", "BranchStmt", "BlockStmt", "IfStmt", "CaseClause", "SwitchStmt",
      "TypeSwitchStmt", "CommClause", "SelectStmt", "ForStmt", "RangeStmt", "ImportSpec",
      "ValueSpec", "TypeSpec", "BadDecl", "GenDecl", "FuncDecl", "Comment", "CommentGroup",
      "Field", "FieldList", "File"};
  return kNames[static_cast<size_t>(k)];
}

std::string DumpTree(const File& file) {
  std::string out;
  // A null group adds no line; one starting at 40 gives "  doc 40", indented under its node's
  // line.
  auto group = [&](const char* tag, const CommentGroup* g) {
    if (g == nullptr) return;
    out += "  ";
    out += tag;
    out += ' ';
    out += std::to_string(NodePos(g));
    out += '\n';
  };
  // The cast only satisfies Inspect's parameter type; the callback just reads the nodes.
  Inspect(const_cast<File*>(&file), [&](Node* n) {
    out += KindName(n->kind);
    out += ' ';
    out += std::to_string(NodePos(n));
    out += ' ';
    out += std::to_string(NodeEnd(n));
    out += '\n';
    switch (n->kind) {
      case Kind::File: group("doc", static_cast<File*>(n)->doc); break;
      case Kind::GenDecl: group("doc", static_cast<GenDecl*>(n)->doc); break;
      case Kind::FuncDecl: group("doc", static_cast<FuncDecl*>(n)->doc); break;
      case Kind::Field:
        group("doc", static_cast<Field*>(n)->doc);
        group("com", static_cast<Field*>(n)->comment);
        break;
      case Kind::ImportSpec:
        group("doc", static_cast<ImportSpec*>(n)->doc);
        group("com", static_cast<ImportSpec*>(n)->comment);
        break;
      case Kind::ValueSpec:
        group("doc", static_cast<ValueSpec*>(n)->doc);
        group("com", static_cast<ValueSpec*>(n)->comment);
        break;
      case Kind::TypeSpec:
        group("doc", static_cast<TypeSpec*>(n)->doc);
        group("com", static_cast<TypeSpec*>(n)->comment);
        break;
      default: break;
    }
    return true;
  });
  // Groups attached to no node show up only here; the last number counts the comments in the
  // group.
  for (const CommentGroup* g : file.comments) {
    out += "group " + std::to_string(NodePos(g)) + " " + std::to_string(NodeEnd(g)) + " " +
           std::to_string(g->list.size) + "\n";
  }
  return out;
}

}  // namespace quorvel::platform::gosrc

/*
 * Answers questions about the imports of a parsed file and rewrites them in place. The queries
 * read the import declarations or walk the whole tree and change neither. The edits keep three
 * things in step: the specs of the declarations, the file's flat comment list, and the line table
 * of the SourceFile, where the line of a removed import is merged with the next. Sorting moves
 * imports by exchanging their source positions, so the comment list is put back in order
 * afterwards. An edit that went through ends by rebuilding the file's import list from the
 * declarations.
 */
#include "platform/gosrc/imports.h"

#include <algorithm>
#include <unordered_map>

#include "platform/gosrc/scanner.h"
#include "platform/gosrc/walk.h"

namespace quorvel::platform::gosrc {

namespace {

// The explicit name of an import, or "" when it has none.
std::string_view ExplicitName(const ImportSpec* s) {
  return s->name != nullptr ? s->name->name : std::string_view();
}

std::string CommentText(const CommentGroup* g) {
  std::string out;
  if (g == nullptr) return out;
  for (const Comment* c : g->list) out += c->text;
  return out;
}

// Compares group pointers, not text, so of two comments that read the same the attached one goes.
// A null group, or one not in the list, changes nothing.
void RemoveComment(File* f, const CommentGroup* g) {
  if (g == nullptr) return;
  for (uint32_t i = 0; i < f->comments.size; i++) {
    if (f->comments[i] == g) {
      f->comments.Erase(i);
      return;
    }
  }
}

// Sets file.imports to the import specs of the declarations, in order.
void CollectImports(SourceFile& sf) {
  File* f = sf.file();
  std::vector<ImportSpec*> all;
  for (Node* d : f->decls) {
    auto* g = As<GenDecl>(d);
    if (g == nullptr || g->tok != Tok::Import) continue;
    for (Node* s : g->specs) {
      if (auto* is = As<ImportSpec>(s)) all.push_back(is);
    }
  }
  f->imports.size = static_cast<uint32_t>(all.size());
  f->imports.data = sf.arena().CopyArray(all.data(), all.size());
}

struct Slot {
  Pos start;
  Pos end;
};

// Sorts and de-duplicates one run of imports on consecutive lines; the
// imports take over the positions of the run's slots in their new order,
// and the comments on their lines move with them.
std::vector<Node*> SortRun(SourceFile& sf, std::vector<Node*> run) {
  if (run.size() <= 1) return run;
  File* f = sf.file();
  std::vector<Slot> slots;
  // Recorded before the sort, because the loop below overwrites the positions of the very nodes
  // the slots come from.
  for (Node* s : run) slots.push_back({NodePos(s), NodeEnd(s)});

  // Comments from the start of the first line to the end of the last one.
  Pos beg = sf.lines()[static_cast<size_t>(sf.Line(slots.front().start) - 1)];
  int endLine = sf.Line(slots.back().end);
  Pos end = endLine == sf.LineCount() ? slots.back().end
                                      : sf.lines()[static_cast<size_t>(endLine)];
  // Keyed by node rather than by index, as the sort changes the indexes.
  std::unordered_map<Node*, std::vector<CommentGroup*>> owned;
  size_t owner = 0;
  for (CommentGroup* g : f->comments) {
    // This break and the forward-only owner both rely on comments in ascending position order.
    if (NodeEnd(g) >= end) break;
    if (NodePos(g) < beg) continue;
    while (owner + 1 < run.size() && slots[owner + 1].start <= NodePos(g)) owner++;
    owned[run[owner]].push_back(g);
  }

  std::stable_sort(run.begin(), run.end(), [](Node* a, Node* b) {
    auto* x = static_cast<ImportSpec*>(a);
    auto* y = static_cast<ImportSpec*>(b);
    std::string px = ImportPath(x), py = ImportPath(y);
    if (px != py) return px < py;
    if (ExplicitName(x) != ExplicitName(y)) return ExplicitName(x) < ExplicitName(y);
    // A missing comment gives an empty text, which sorts first, so a bare import stands before an
    // equal one with a comment and the duplicate test below can drop it.
    return CommentText(x->comment) < CommentText(y->comment);
  });

  // Each import takes the slot of its new rank, comments along.
  for (size_t i = 0; i < run.size(); i++) {
    auto* s = static_cast<ImportSpec*>(run[i]);
    if (s->name != nullptr) s->name->namePos = slots[i].start;
    s->path->valuePos = slots[i].start;
    s->endPos = slots[i].end;
    auto it = owned.find(s);
    if (it == owned.end()) continue;
    for (CommentGroup* g : it->second) {
      for (Comment* c : g->list) c->slash = slots[i].end;
    }
  }
  // A duplicate goes, and its line with it.
  std::vector<Node*> kept;
  for (size_t i = 0; i < run.size(); i++) {
    auto* s = static_cast<ImportSpec*>(run[i]);
    auto* next = i + 1 < run.size() ? static_cast<ImportSpec*>(run[i + 1]) : nullptr;
    // The last of several equals stays: with comments none, none and "// x", the first two go and
    // the commented import remains. Two equal imports that both have comments are both kept.
    bool duplicate = next != nullptr && ImportPath(s) == ImportPath(next) &&
                     ExplicitName(s) == ExplicitName(next) && s->comment == nullptr;
    if (!duplicate) {
      kept.push_back(s);
      continue;
    }
    // Looked up afresh for each duplicate, since a merge lowers the numbers of the lines after it
    // by one.
    int line = sf.Line(NodePos(s));
    if (line < sf.LineCount()) sf.MergeLine(line);
    RemoveComment(f, s->doc);
  }
  return kept;
}

}  // namespace

std::string ImportPath(const ImportSpec* spec) {
  std::string_view lit = spec->path->value;
  std::string out;
  if (UnquoteString(lit, &out)) return out;
  // A literal that can't be unquoted still yields something to compare: its text without the outer
  // double quotes.
  size_t b = 0, e = lit.size();
  while (b < e && lit[b] == '"') b++;
  while (e > b && lit[e - 1] == '"') e--;
  return std::string(lit.substr(b, e - b));
}

std::string ImportName(const ImportSpec* spec) {
  if (spec->name != nullptr) return std::string(spec->name->name);
  std::string path = ImportPath(spec);
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::vector<std::vector<ImportSpec*>> ImportGroups(const SourceFile& sf) {
  std::vector<std::vector<ImportSpec*>> groups;
  if (sf.file() == nullptr) return groups;
  for (Node* d : sf.file()->decls) {
    auto* g = As<GenDecl>(d);
    if (g == nullptr || g->tok != Tok::Import) continue;
    std::vector<ImportSpec*> group;
    Node* prev = nullptr;
    for (Node* s : g->specs) {
      auto* is = As<ImportSpec>(s);
      if (is == nullptr) continue;
      if (prev != nullptr && sf.Line(NodePos(is)) > 1 + sf.Line(NodeEnd(prev))) {
        groups.push_back(std::move(group));
        group.clear();
      }
      group.push_back(is);
      prev = is;
    }
    if (!group.empty()) groups.push_back(std::move(group));
  }
  return groups;
}

bool UsesImport(const File& file, std::string_view name) {
  bool used = false;
  Inspect(const_cast<File*>(&file), [&](Node* n) {
    if (used) return false;
    if (auto* sel = As<SelectorExpr>(n)) {
      auto* x = As<Ident>(sel->x);
      if (x != nullptr && x->name == name && x->decl == nullptr) used = true;
    }
    return true;
  });
  return used;
}

bool ImportUsed(const File& file, const ImportSpec* spec) {
  std::string name = ImportName(spec);
  return name == "_" || name == "." || UsesImport(file, name);
}

bool DeleteImport(SourceFile& sf, std::string_view name, std::string_view path) {
  File* f = sf.file();
  bool deleted = false;
  if (f == nullptr) return false;
  // Neither index moves on after an Erase, since the next element has slid into the freed place.
  for (uint32_t di = 0; di < f->decls.size;) {
    auto* g = As<GenDecl>(f->decls[di]);
    if (g == nullptr || g->tok != Tok::Import) {
      di++;
      continue;
    }
    for (uint32_t j = 0; j < g->specs.size;) {
      auto* s = As<ImportSpec>(g->specs[j]);
      if (s == nullptr || ImportPath(s) != path || ExplicitName(s) != name) {
        j++;
        continue;
      }
      deleted = true;
      RemoveComment(f, s->doc);
      RemoveComment(f, s->comment);
      int line = sf.Line(NodePos(s));
      g->specs.Erase(j);
      if (g->lparen != kNoPos) {
        // Close the line the import stood on alone, unless a blank line
        // came before it (then the gap already separates groups).
        int prevLine = j > 0 ? sf.Line(NodeEnd(g->specs[j - 1])) : sf.Line(g->lparen);
        Pos nextPos = j < g->specs.size ? NodePos(g->specs[j]) : g->rparen;
        if (line - prevLine == 1 && sf.Line(nextPos) > line && line < sf.LineCount()) {
          sf.MergeLine(line);
        }
      }
    }
    if (g->specs.empty()) {
      f->decls.Erase(di);
      continue;
    }
    di++;
  }
  if (deleted) CollectImports(sf);
  return deleted;
}

void SortImports(SourceFile& sf) {
  File* f = sf.file();
  if (f == nullptr) return;
  for (Node* d : f->decls) {
    auto* g = As<GenDecl>(d);
    if (g == nullptr || g->tok != Tok::Import || g->lparen == kNoPos || g->specs.empty()) {
      continue;
    }
    std::vector<Node*> sorted;
    std::vector<Node*> run;
    // The extra round at j == size flushes the last run.
    for (uint32_t j = 0; j <= g->specs.size; j++) {
      if (j == g->specs.size ||
          (j > 0 && sf.Line(NodePos(g->specs[j])) > 1 + sf.Line(NodeEnd(g->specs[j - 1])))) {
        for (Node* s : SortRun(sf, run)) sorted.push_back(s);
        run.clear();
      }
      if (j < g->specs.size) run.push_back(g->specs[j]);
    }
    // Runs can shrink but not grow, so sorted fits into the old array. A run keeps at least its
    // last import, which back() below depends on.
    std::copy(sorted.begin(), sorted.end(), g->specs.data);
    g->specs.size = static_cast<uint32_t>(sorted.size());
    // No blank lines between the last import and the closing parenthesis.
    int lastLine = sf.Line(NodePos(g->specs.back()));
    int rparenLine = sf.Line(g->rparen);
    while (rparenLine > lastLine + 1) {
      rparenLine--;
      sf.MergeLine(rparenLine);
    }
  }
  // SortRun gave moved comments new positions, so the list may be out of order by now.
  std::stable_sort(f->comments.begin(), f->comments.end(),
                   [](CommentGroup* a, CommentGroup* b) { return NodePos(a) < NodePos(b); });
  CollectImports(sf);
}

}  // namespace quorvel::platform::gosrc

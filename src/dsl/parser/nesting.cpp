#include "dsl/parser/nesting.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "dsl/expr/depth.h"
#include "dsl/expr/schema.h"
#include "dsl/parser/schema_parser.h"
#include "platform/gostr/gostr.h"

namespace quorvel::dsl::parser {

namespace {

using expr::CustomType;
using expr::DataType;

// The schemas of a design as a graph: an edge from each schema to every
// user type that its content holds, through inline objects, arrays and maps.
struct Graph {
  std::vector<const CustomType*> nodes;
  std::vector<std::vector<int>> out;
  std::unordered_map<const CustomType*, int> index;

  int Node(const CustomType* ut) {
    auto [it, added] = index.try_emplace(ut, static_cast<int>(nodes.size()));
    if (added) {
      nodes.push_back(ut);
      out.emplace_back();
    }
    return it->second;
  }

  // Adds the edges of node n; user types met are added as nodes (the design
  // may refer to types that are not among its schemas, such as Empty).
  void AddEdges(int n) {
    std::vector<const DataType*>& pending = pending_;
    pending.clear();
    seen_.clear();
    seenMany_.clear();
    // A schema's own content holds a handful of types, looked through in a
    // list; a large one is kept in a hash set besides.
    auto firstVisit = [&](const DataType* t) {
      if (!seenMany_.empty()) return seenMany_.insert(t).second;
      if (std::find(seen_.begin(), seen_.end(), t) != seen_.end()) return false;
      seen_.push_back(t);
      if (seen_.size() > 64) seenMany_.insert(seen_.begin(), seen_.end());
      return true;
    };
    const expr::AttributeExpr* att = nodes[n]->Attribute();
    if (att != nullptr) pending.push_back(att->Type);
    auto push = [&](const expr::AttributeExpr* a) {
      if (a != nullptr) pending.push_back(a->Type);
    };
    while (!pending.empty()) {
      const DataType* t = pending.back();
      pending.pop_back();
      if (t == nullptr || !firstVisit(t)) continue;
      if (auto* ut = expr::TypeAs<CustomType>(t)) {
        out[n].push_back(Node(ut));
      } else if (auto* o = expr::TypeAs<expr::Object>(t)) {
        for (const auto& child : *o) push(child.Attribute);
      } else if (auto* a = expr::TypeAs<expr::Array>(t)) {
        push(a->ElemType);
      } else if (auto* m = expr::TypeAs<expr::Map>(t)) {
        push(m->KeyType);
        push(m->ElemType);
      }
    }
  }

 private:
  std::vector<const DataType*> pending_;
  std::vector<const DataType*> seen_;
  std::unordered_set<const DataType*> seenMany_;
};

// For every node, an upper bound of the longest chain of user types that
// starts there: the graph's strongly connected parts (Tarjan, without
// recursion), each as deep as the number of its members, on top of the
// deepest part it leads to. next is that deepest part's first node, or -1.
struct Depths {
  std::vector<int> part;           // node -> its part
  std::vector<int> depth;          // part -> the longest chain from it
  std::vector<int> next;           // part -> a node of the part below, or -1
};

Depths Measure(const Graph& g) {
  const int n = static_cast<int>(g.nodes.size());
  Depths d;
  d.part.assign(n, -1);
  std::vector<int> order(n, -1), low(n, 0), stack;
  std::vector<bool> onStack(n, false);
  int counter = 0;
  for (int start = 0; start < n; ++start) {
    if (order[start] >= 0) continue;
    std::vector<std::pair<int, size_t>> calls;
    auto enter = [&](int v) {
      order[v] = low[v] = counter++;
      stack.push_back(v);
      onStack[v] = true;
      calls.emplace_back(v, 0);
    };
    enter(start);
    while (!calls.empty()) {
      const int v = calls.back().first;
      const size_t edge = calls.back().second;
      if (edge < g.out[v].size()) {
        ++calls.back().second;
        const int w = g.out[v][edge];
        if (order[w] < 0) enter(w);
        else if (onStack[w]) low[v] = std::min(low[v], order[w]);
        continue;
      }
      calls.pop_back();
      if (!calls.empty()) low[calls.back().first] = std::min(low[calls.back().first], low[v]);
      if (low[v] != order[v]) continue;
      // v roots a part; every part it leads to is complete already.
      const int p = static_cast<int>(d.depth.size());
      std::vector<int> members;
      int w;
      do {
        w = stack.back();
        stack.pop_back();
        onStack[w] = false;
        d.part[w] = p;
        members.push_back(w);
      } while (w != v);
      int below = 0, next = -1;
      for (int m : members) {
        for (int x : g.out[m]) {
          const int q = d.part[x];
          if (q != p && d.depth[q] > below) {
            below = d.depth[q];
            next = x;
          }
        }
      }
      d.depth.push_back(static_cast<int>(members.size()) + below);
      d.next.push_back(next);
    }
  }
  return d;
}

}  // namespace

platform::base::Status CheckSchemaNesting(const expr::RootExpr& root) {
  Graph g;
  g.index.reserve(root.Schemas.size());
  g.nodes.reserve(root.Schemas.size());
  g.out.reserve(root.Schemas.size());
  for (const CustomType* s : root.Schemas) g.Node(s);
  for (size_t n = 0; n < g.nodes.size(); ++n) g.AddEdges(static_cast<int>(n));
  const Depths d = Measure(g);
  for (const CustomType* s : root.Schemas) {
    int at = g.index.at(s);
    if (d.depth[d.part[at]] <= expr::kMaxSchemaNesting) continue;
    // Walk down to the part that holds the level past the limit.
    for (int levels = 0;;) {
      const int p = d.part[at];
      levels += d.depth[p] - (d.next[p] < 0 ? 0 : d.depth[d.part[d.next[p]]]);
      if (levels > expr::kMaxSchemaNesting || d.next[p] < 0) break;
      at = d.next[p];
    }
    return parserError(s->Name(), platform::base::Error{platform::gostr::Format(
                                      "schema的嵌套超过了%d层(从%s到%s)", expr::kMaxSchemaNesting,
                                      s->Name(), g.nodes[at]->Name())});
  }
  return platform::base::Ok();
}

}  // namespace quorvel::dsl::parser

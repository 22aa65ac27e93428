/*
 * Owns the single design root and gives access to it by name lookup, by an ordered walk and by a
 * reset. Schemas are found through an index that is brought up to date on each lookup, while the
 * other lists are scanned from the front. WalkSets hands the expressions to a callback set by set,
 * the HTTP ones last and with the services sorted beforehand. InitDesignModel has to run before
 * HTTPWildcardRegex is used, and access to the root requires the shared state to be held.
 */
#include "dsl/expr/root.h"

#include <re2/re2.h>

#include <memory>

#include "dsl/expr/http.h"
#include "platform/base/shared_state.h"

namespace quorvel::dsl::expr {

namespace base = ::quorvel::platform::base;

namespace {

std::unique_ptr<RE2>& WildcardSlot() {
  static std::unique_ptr<RE2> re;
  return re;
}

// The stable order of HTTP services, parents ahead of their children: "a
// before b" when b's ParentName is a's HttpServiceName. That relation is not
// a strict weak order (a service with an empty name counts as the parent of
// every service without a parent), so the result depends on the algorithm:
// this is the block insertion sort with symmetric merges that has always
// produced the order, written out so no library sort changes it.
class ServiceSorter {
 public:
  // Sorts the caller's vector in place through the reference kept here.
  explicit ServiceSorter(std::vector<HTTPServiceExpr*>& s) : s_(s) {}

  // With 45 services, the blocks [0,20), [20,40) and [40,45) are sorted by insertion. The first
  // pass merges the first two and leaves the tail alone; the second, with blocks of 40, merges
  // [0,40) with [40,45).
  void Sort() {
    int n = static_cast<int>(s_.size());
    int blockSize = 20;
    int a = 0, b = blockSize;
    while (b <= n) {
      InsertionSort(a, b);
      a = b;
      b += blockSize;
    }
    InsertionSort(a, n);
    while (blockSize < n) {
      a = 0;
      b = 2 * blockSize;
      while (b <= n) {
        SymMerge(a, a + blockSize, b);
        a = b;
        b += 2 * blockSize;
      }
      if (int m = a + blockSize; m < n) SymMerge(a, m, n);
      blockSize *= 2;
    }
  }

 private:
  bool Less(int i, int j) const { return s_[j]->ParentName == s_[i]->HttpServiceName; }
  void Swap(int i, int j) { std::swap(s_[i], s_[j]); }

  void InsertionSort(int a, int b) {
    for (int i = a + 1; i < b; ++i) {
      // A service moves left only past direct neighbours whose parent it is, and stops at the
      // first other one.
      for (int j = i; j > a && Less(j, j - 1); --j) Swap(j, j - 1);
    }
  }

  // Merges the sorted ranges [a,m) and [m,b) in place, without a buffer. Neither range may be
  // empty.
  void SymMerge(int a, int m, int b) {
    if (m - a == 1) {
      int i = m, j = b;
      while (i < j) {
        int h = static_cast<int>(static_cast<unsigned>(i + j) >> 1);
        // Binary search for the place of the single left element: it goes behind the right-hand
        // elements that are less than it, then moves there by swaps.
        if (Less(h, a)) {
          i = h + 1;
        } else {
          j = h;
        }
      }
      for (int k = a; k < i - 1; ++k) Swap(k, k + 1);
      return;
    }
    if (b - m == 1) {
      int i = a, j = m;
      while (i < j) {
        int h = static_cast<int>(static_cast<unsigned>(i + j) >> 1);
        // The mirrored case: the single right element stops behind the left-hand ones it is not
        // less than, which keeps equal elements in order.
        if (!Less(m, h)) {
          i = h + 1;
        } else {
          j = h;
        }
      }
      for (int k = m; k > i; --k) Swap(k, k - 1);
      return;
    }
    int mid = static_cast<int>(static_cast<unsigned>(a + b) >> 1);
    int n = mid + m;
    int start, r;
    if (m > mid) {
      // This bound keeps the mirror index p - c within the right range: for c = n - b it is
      // exactly b - 1.
      start = n - b;
      r = mid;
    } else {
      start = a;
      r = m;
    }
    int p = n - 1;
    while (start < r) {
      int c = static_cast<int>(static_cast<unsigned>(start + r) >> 1);
      // Compares c in the left range with its mirror p - c in the right one to find how much has
      // to change sides. For a=0, m=3, b=8 we have mid=4 and n=7; a start of 1 gives end 6, and
      // exchanging [1,3) with [3,6) puts the new boundary at 4, which is mid.
      if (!Less(p - c, c)) {
        start = c + 1;
      } else {
        r = c;
      }
    }
    int end = n - start;
    // Rotate needs both blocks to be non-empty: with one of length zero its loop would not end.
    if (start < m && m < end) Rotate(start, m, end);
    if (a < start && start < mid) SymMerge(a, start, mid);
    if (mid < end && end < b) SymMerge(mid, end, b);
  }

  void SwapRange(int a, int b, int n) {
    for (int i = 0; i < n; ++i) Swap(a + i, b + i);
  }

  // Exchanges the neighbouring blocks [a,m) and [m,b), swapping the shorter one into its final
  // place each time. For ABCDE with m=2 the steps are DECAB, CEDAB and CDEAB.
  void Rotate(int a, int m, int b) {
    int i = m - a, j = b - m;
    while (i != j) {
      if (i > j) {
        SwapRange(m - i, m, j);
        i -= j;
      } else {
        SwapRange(m - i, m + j - i, i);
        j -= i;
      }
    }
    SwapRange(m - i, m, i);
  }

  std::vector<HTTPServiceExpr*>& s_;
};

}  // namespace

Arena& DesignArena() { return Root().arena; }

RootExpr& Root() {
  // The check runs on every access, not just when the root is first constructed.
  base::AssertSharedStateHeld("the design root");
  static RootExpr root;
  return root;
}

void InitDesignModel() {
  auto& re = WildcardSlot();
  // Later calls stop here, so they do not replace an API that is already filled.
  if (re) return;
  // Matches "/{id}" as well as "/{*path}", slash included; the captured group is the bare name
  // without the star.
  re = std::make_unique<RE2>(R"(/{\*?([a-zA-Z0-9_]+)})");
  if (!re->ok()) throw base::InternalError("HTTP wildcard pattern: " + re->error());
  Root().API = NewAPIExpr();
}

const RE2& HTTPWildcardRegex() {
  auto& re = WildcardSlot();
  if (!re) throw base::InternalError("HTTP wildcard pattern used before design start-up");
  return *re;
}

template <typename V>
static auto FirstNamed(const V& list, std::string_view name) -> typename V::value_type {
  for (auto* e : list) {
    if (e->Name() == name) return e;
  }
  return nullptr;
}

void RootExpr::IndexSchemas() const {
  // The first and the last indexed entry still in their places tell a list
  // that was only appended to from one emptied and filled anew.
  const bool sameList = schemasIndexed_ <= Schemas.size() &&
                        (schemasIndexed_ == 0 || (Schemas.front() == indexedFirst_ &&
                                                  Schemas[schemasIndexed_ - 1] == indexedLast_));
  // The index is extended when schemas were only appended: with 3 indexed and 5 present, just
  // positions 3 and 4 are added. A rename anywhere changes the counter and forces a rebuild, since
  // the keys are names.
  if (!sameList || indexedAtRename_ != SchemaRenames()) {
    schemaIndex_.clear();
    schemasIndexed_ = 0;
    indexedAtRename_ = SchemaRenames();
  }
  for (; schemasIndexed_ < Schemas.size(); ++schemasIndexed_) {
    // try_emplace keeps the first position for a repeated name, which matches what a scan from the
    // front would find.
    schemaIndex_.try_emplace(Schemas[schemasIndexed_]->Name(), schemasIndexed_);
  }
  if (!Schemas.empty()) {
    indexedFirst_ = Schemas.front();
    indexedLast_ = Schemas.back();
  }
}

CustomType* RootExpr::Schema(std::string_view name) const {
  IndexSchemas();
  auto it = schemaIndex_.find(name);
  if (it == schemaIndex_.end()) return nullptr;
  CustomType* found = Schemas[it->second];
  // An entry replaced in place behind the index's back: look the slow way.
  if (found->Name() != name) return FirstNamed(Schemas, name);
  return found;
}
CustomType* RootExpr::ResultSchema(std::string_view name) const { return FirstNamed(ResultSchemas, name); }

ServiceExpr* RootExpr::Service(std::string_view name) const {
  for (ServiceExpr* s : Services) {
    if (s->Name == name) return s;
  }
  return nullptr;
}

ErrorExpr* RootExpr::Error(std::string_view name) const {
  for (ErrorExpr* e : Errors) {
    if (e->Name == name) return e;
  }
  return nullptr;
}

// Names are not checked for duplicates; Schema() returns the earliest entry with the name. The
// index picks up the new one at the next lookup.
SchemaExpr* RootExpr::AddSchema(std::string name, AttributeExpr* att) {
  SchemaExpr* s = New<SchemaExpr>(std::move(name), att);
  Schemas.push_back(s);
  return s;
}

ServiceExpr* RootExpr::AddService(std::string name) {
  ServiceExpr* s = New<ServiceExpr>(std::move(name));
  Services.push_back(s);
  return s;
}

void RootExpr::Finalize() {
  if (Project == nullptr) Project = New<ProjectExpr>();
}

void RootExpr::WalkSets(const engine::SetWalker& walk) {
  if (Project == nullptr) Project = New<ProjectExpr>();
  if (API == nullptr) API = NewAPIExpr();

  walk({API});

  // Each of these sets is collected just before its walk, so what an earlier walk added to a later
  // list is still included. Walking a separate set also lets the callback append to Schemas
  // without disturbing a loop over it.
  engine::ExpressionSet set;
  for (CustomType* s : Schemas) set.push_back(s->Attribute());
  walk(set);

  set.clear();
  for (CustomType* r : ResultSchemas) {
    auto* rs = TypeAs<ResultSchemaExpr>(r);
    if (rs == nullptr) throw base::InternalError("a result schema entry that is not a result schema");
    set.push_back(rs);
  }
  walk(set);

  set.assign(Services.begin(), Services.end());
  walk(set);

  set.clear();
  for (ServiceExpr* s : Services) {
    for (MethodExpr* m : s->Methods) set.push_back(m);
  }
  walk(set);

  HTTPExpr* http = API->HTTP;
  engine::ExpressionSet services, endpoints;
  if (http != nullptr) {
    // Sorts the API's own list, so the new order remains after the walk, and the endpoints follow
    // the order of their services.
    ServiceSorter(http->Services).Sort();
    for (HTTPServiceExpr* s : http->Services) {
      services.push_back(s);
      for (HTTPEndpointExpr* e : s->HTTPEndpoints) endpoints.push_back(e);
    }
  }
  // All three HTTP sets are complete by now, so services or endpoints added during these walks are
  // not visited. Without an HTTP expression this set holds a null pointer.
  walk({http});
  walk(services);
  walk(endpoints);
}

void RootExpr::ResetRoot() {
  API = nullptr;
  Project = nullptr;
  Services.clear();
  Errors.clear();
  Schemas.clear();
  schemaIndex_.clear();
  // With the count at zero the remembered first and last entries are not compared, so they need no
  // reset although they point to old schemas.
  schemasIndexed_ = 0;
  ResultSchemas.clear();
  Meta.clear();
  passFailure_ = base::Ok();
  arena.Clear();
  ResetEmpty();
  // The new objects must come after arena.Clear(), which would otherwise take away what was just
  // allocated in the arena.
  API = NewAPIExpr();
  Project = New<ProjectExpr>();
}

void RootExpr::RecordFailure(const std::string& message) {
  // Only the first failure is kept; later ones are dropped until ResetRoot sets the status back.
  if (passFailure_.ok()) passFailure_ = base::Error{message};
}

}  // namespace quorvel::dsl::expr

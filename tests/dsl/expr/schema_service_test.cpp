/*
 * Checks the records for services, methods, schemas, result schemas and projects: how they name
 * themselves in messages, how they hash and duplicate, and what the Prepare and Finalize passes
 * fill in. The passes add defaults only where something is absent, so running one again changes
 * nothing that is already set. Empty is the special case among the schemas: one shared record
 * stands for "no value", and duplication hands back that same record.
 */
#include "fixture.h"

namespace quorvel::dsl::expr {
namespace {

using testing::Att;
using testing::ModelTest;
using testing::Obj;
using testing::Schema;

class SchemaServiceTest : public ModelTest {};

TEST_F(SchemaServiceTest, DisplayNamesAndHashes) {
  ServiceExpr* users = Root().AddService("Users");
  MethodExpr* create = users->AddMethod("create");
  MethodExpr* unnamed = users->AddMethod("");
  auto* loose = New<MethodExpr>();
  // The quote in the name must come out escaped, or the quoted name in a message would seem to end
  // early.
  loose->Name = "q\"x";
  auto* project = New<ProjectExpr>();
  project->Name = "shop";
  auto* contact = New<ContactExpr>();
  contact->Name = "Ann";
  auto* license = New<LicenseExpr>();
  license->Name = "MIT";
  auto* docs = New<DocsExpr>();
  docs->URL = "http://d";
  auto* result = New<ResultSchemaExpr>(Schema("Report", Obj({})));
  auto* view = New<ViewExpr>();
  view->Name = "tiny";
  // This view gets neither a name nor a parent, so its text has no "of ..." part.
  auto* orphanView = New<ViewExpr>();
  view->Parent = result;
  struct Case {
    const char* what;
    const engine::Expression* e;
    std::string want;
  } cases[] = {
      {"api", Root().API, "API"},
      {"project", project, "Project shop"},
      {"contact", contact, "Contact Ann"},
      {"license", license, "License MIT"},
      {"docs", docs, "Documentation http://d"},
      {"service", users, "service \"Users\""},
      {"unnamed service", New<ServiceExpr>(), "unnamed service"},
      {"method", create, "service \"Users\" method \"create\""},
      {"unnamed method", unnamed, "service \"Users\" unnamed method"},
      {"method without service", loose, "method \"q\\\"x\""},
      {"schema", Schema("Order", Obj({})), "Schema Order"},
      {"result schema", result, "Schema Report"},
      {"view", view, "view \"tiny\" of Schema Report"},
      {"unnamed view", orphanView, "unnamed view"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.e->ExprName(), c.want);
  }
  EXPECT_EQ(Root().API->Hash(), "_api_+");
  EXPECT_EQ(project->Hash(), "_project_+shop");
  EXPECT_EQ(users->Hash(), "_service_+Users");
  // A schema hashes by its name alone; the child a leaves no trace in the hash.
  EXPECT_EQ(Schema("Order", Obj({{"a", Att(&Int)}}))->Hash(), "_type_+Order");
}

TEST_F(SchemaServiceTest, EmptyIsSharedAndNeverCopied) {
  SchemaExpr* e = Empty();
  EXPECT_EQ(e->SchemaName, "Empty");
  EXPECT_EQ(e->Attribute()->Description, "Empty represents empty values");
  EXPECT_TRUE(AsObject(e->Attribute()->Type)->empty());
  e->Rename("Other");
  // Asked for a duplicate, Empty returns itself and ignores the attribute. Code that compares with
  // Empty() by pointer therefore still works on copied trees.
  EXPECT_EQ(e->Dup(Att(&String)), e);
  EXPECT_EQ(e->SchemaName, "Other");
  AttributeExpr* original = e->Attribute();
  // Setting an attribute has no effect on Empty, while a rename does. That is why the root reset
  // has a name to restore.
  e->SetAttribute(Att(&String));
  EXPECT_EQ(e->Attribute(), original);
  Root().ResetRoot();
  EXPECT_EQ(Empty()->SchemaName, "Empty");
}

TEST_F(SchemaServiceTest, SchemaDupKeepsTheName) {
  SchemaExpr* s = Schema("Order", Obj({}));
  AttributeExpr* a = Att(Obj({}));
  auto* d = dynamic_cast<SchemaExpr*>(s->Dup(a));
  ASSERT_NE(d, nullptr);
  EXPECT_NE(d, s);
  EXPECT_EQ(d->SchemaName, "Order");
  // Dup takes the given attribute as it is, without copying it; a caller who wants a separate one
  // has to copy it first.
  EXPECT_EQ(d->Attribute(), a);
}

TEST_F(SchemaServiceTest, ResultSchemaDupAndViews) {
  auto* r = New<ResultSchemaExpr>(Schema("Report", Obj({{"id", Att(&Int)}})), "application/vnd.report");
  r->ContentType = "application/json";
  // The duplicate keeps name and identifier but not the content type, and it gets an inner schema
  // of its own.
  auto* d = dynamic_cast<ResultSchemaExpr*>(r->Dup(Att(Obj({}))));
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->Name(), "Report");
  EXPECT_EQ(d->ID(), "application/vnd.report");
  EXPECT_EQ(d->ContentType, "");
  EXPECT_NE(d->Schema, r->Schema);
  auto* overEmpty = New<ResultSchemaExpr>(Empty());
  // The inner schema is duplicated through its own Dup, which for Empty gives Empty again, so the
  // null attribute is never stored.
  EXPECT_EQ(dynamic_cast<ResultSchemaExpr*>(overEmpty->Dup(nullptr))->Schema, Empty());

  r->Finalize();
  ASSERT_EQ(r->Views.size(), 1u);
  EXPECT_EQ(r->Views[0]->Name, "default");
  EXPECT_EQ(r->Views[0]->Parent, r);
  // The default view has its own attribute, so trimming the view does not change the result
  // schema.
  EXPECT_NE(r->Views[0]->Attribute, r->Attribute());
  EXPECT_TRUE(r->ViewHasAttribute("default", "id"));
  EXPECT_FALSE(r->ViewHasAttribute("default", "nope"));
  EXPECT_FALSE(r->ViewHasAttribute("other", "id"));
  // A view exists by now, so the second pass adds none.
  r->Finalize();
  EXPECT_EQ(r->Views.size(), 1u);
  EXPECT_FALSE(r->HasMultipleViews());
}

TEST_F(SchemaServiceTest, ResultSchemaOfAnArrayGetsTheElementObjectAsDefaultView) {
  Object* item = Obj({{"id", Att(&Int)}});
  auto* r = New<ResultSchemaExpr>(New<SchemaExpr>("List", Att(New<Array>(Att(item)))));
  // An array has no children to show, so the default view is made from the element's object. It is
  // a copy: item itself stays out of the view.
  r->Finalize();
  ASSERT_EQ(r->Views.size(), 1u);
  Object* viewObj = dynamic_cast<Object*>(r->Views[0]->Attribute->Type);
  ASSERT_NE(viewObj, nullptr);
  EXPECT_NE(viewObj, item);
  EXPECT_NE(viewObj->Attribute("id"), nullptr);
}

TEST_F(SchemaServiceTest, MethodsAndErrorsLookups) {
  ServiceExpr* svc = Root().AddService("Users");
  MethodExpr* first = svc->AddMethod("get");
  svc->AddMethod("get");
  EXPECT_EQ(svc->Method("get"), first);
  EXPECT_EQ(svc->Method("none"), nullptr);
  auto* rootErr = New<ErrorExpr>("not_found", Att(&String));
  auto* svcErr = New<ErrorExpr>("bad", Att(&String));
  auto* methodErr = New<ErrorExpr>("bad", Att(&String));
  Root().Errors.push_back(rootErr);
  svc->Errors.push_back(svcErr);
  first->Errors.push_back(methodErr);
  // Errors are searched from the inside out: method, then service, then root. The method's "bad"
  // therefore hides the service's, while "not_found" is found only at the root.
  EXPECT_EQ(first->Error("bad"), methodErr);
  EXPECT_EQ(svc->Method("get")->Error("not_found"), rootErr);
  EXPECT_EQ(svc->Error("bad"), svcErr);
  EXPECT_EQ(svc->Error("nope"), nullptr);
}

TEST_F(SchemaServiceTest, MethodPassesFillPayloadAndResult) {
  ServiceExpr* svc = Root().AddService("Users");
  MethodExpr* m = svc->AddMethod("list");
  // Payload and result are never null after this pass: a method that declares none gets Empty.
  m->Prepare();
  ASSERT_NE(m->Payload, nullptr);
  EXPECT_EQ(m->Payload->Type, Empty());
  EXPECT_EQ(m->Result->Type, Empty());
  MethodExpr* later = svc->AddMethod("later");
  // Finalize fills them too, for a method that did not go through Prepare.
  later->Finalize();
  ASSERT_NE(later->Payload, nullptr);
  EXPECT_EQ(later->Result->Type, Empty());
}

TEST_F(SchemaServiceTest, ProjectFinalizeNamesAnUnnamedProject) {
  ProjectExpr p;
  // The default name is given only when the name is empty, so "shop" below stays.
  p.Finalize();
  EXPECT_EQ(p.Name, "project");
  ProjectExpr named;
  named.Name = "shop";
  named.Finalize();
  EXPECT_EQ(named.Name, "shop");
}

}  // namespace
}  // namespace quorvel::dsl::expr

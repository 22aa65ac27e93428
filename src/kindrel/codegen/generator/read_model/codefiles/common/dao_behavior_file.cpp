// The typed actor behaviour that answers find-one and find queries of the
// read model through its data-access object.
#include "kindrel/codegen/generator/read_model/codefiles/common/codefiles.h"
#include "kindrel/codegen/layout/layout.h"

namespace quorvel::kindrel::codegen::generator::read_model::codefiles::common {

namespace base = ::quorvel::platform::base;
namespace expr = ::quorvel::dsl::expr;
namespace tmpl = ::quorvel::platform::tmpl;

namespace {

// FindQuery keeps the comma after its last parameter; a line break follows
// it, since Scala accepts a trailing comma only before a line end.
// Pattern variables are scalaBinder forms: a model named Customer binds
// customerDto, since an upper-case name in a pattern would be read as a
// constant.
constexpr std::string_view kTemplate = R"(object {{ .FirstUpperName }}DaoBehavior {
{{- $U := .FirstUpperName }}{{ $u := .FirstLowerName }}

  sealed trait InMessage

  sealed trait OutMessage

  final case class FindOneQuery(queryOptions: Map[String, Any], replyTo: ActorRef[FindOneResult]) extends InMessage

  final case class FindQuery(
    queryOptions: Map[String, Any],
    replyTo: ActorRef[FindResult],
  ) extends InMessage

  sealed trait FindOneResult extends OutMessage

  final case class FindOneSuccess({{ scalaName $u "Dto" }}: {{ $U }}Dto) extends FindOneResult

  final case class FindOneFailure(reason: String) extends FindOneResult

  private final case class AdaptedFindOneDaoSuccessResult({{ scalaName $u "Dto" }}: Option[{{ $U }}Dto], replyTo: ActorRef[FindOneResult]) extends InMessage

  private final case class AdaptedFindOneDaoFailureResult(reason: String, replyTo: ActorRef[FindOneResult]) extends InMessage

  sealed trait FindResult extends OutMessage

  final case class FindSuccess(count: Long, {{ scalaName $u "Dtos" }}: List[{{ $U }}Dto]) extends FindResult

  final case class FindFailure(reason: String) extends FindResult

  private final case class AdaptedFindDaoSuccessResult(count: Long, {{ scalaName $u "Dtos" }}: List[{{ $U }}Dto], replyTo: ActorRef[FindResult]) extends InMessage

  private final case class AdaptedFindDaoFailureResult(reason: String, replyTo: ActorRef[FindResult]) extends InMessage

  def apply({{ scalaName $u "Dao" }}: {{ $U }}Dao): Behavior[InMessage] =
    Behaviors.setup { context =>
      Behaviors.receiveMessage {
        case FindOneQuery(queryOptions, replyTo) =>
          val futureResult = {{ scalaName $u "Dao" }}.findOne(queryOptions)
          context.pipeToSelf(futureResult) {
            case Success({{ scalaBinder $u "Dto" }}) => AdaptedFindOneDaoSuccessResult({{ scalaBinder $u "Dto" }}, replyTo)
            case Failure(exception) => AdaptedFindOneDaoFailureResult(exception.getMessage, replyTo)
          }
          Behaviors.same
        case FindQuery(queryOptions, replyTo) =>
          val futureResult = {{ scalaName $u "Dao" }}.find(queryOptions)
          context.pipeToSelf(futureResult) {
            case Success((count, {{ scalaBinder $u "Dtos" }})) => AdaptedFindDaoSuccessResult(count, {{ scalaBinder $u "Dtos" }}, replyTo)
            case Failure(exception) => AdaptedFindDaoFailureResult(exception.getMessage, replyTo)
          }
          Behaviors.same
        case AdaptedFindOneDaoSuccessResult({{ scalaBinder $u "Dto" }}, replyTo) =>
          {{ scalaBinder $u "Dto" }} match {
            case None => replyTo ! FindOneFailure("找不到相关资源")
            case Some({{ scalaBinder $u "Dto" }}) => replyTo ! FindOneSuccess({{ scalaBinder $u "Dto" }})
          }
          Behaviors.same
        case AdaptedFindOneDaoFailureResult(reason, replyTo) =>
          replyTo ! FindOneFailure(reason)
          Behaviors.same
        case AdaptedFindDaoSuccessResult(count, {{ scalaBinder $u "Dtos" }}, replyTo) =>
          replyTo ! FindSuccess(count, {{ scalaBinder $u "Dtos" }})
          Behaviors.same
        case AdaptedFindDaoFailureResult(reason, replyTo) =>
          replyTo ! FindFailure(reason)
          Behaviors.same
      }
    }
}
)";

}  // namespace

// Fills the record in two stages: where the behaviour's own file goes, then the imports of the two
// classes it works with. A failure returns at once and leaves the fields set so far, so the record
// is fit for DaoBehaviorFile only after an Ok.
base::Status DaoBehaviorData::LoadFrom(expr::CustomType* schemaExpr, expr::ProjectExpr* projectExpr,
                                       const std::string& subProjectName) {
  // The upper form builds the Scala type names, such as CustomerDaoBehavior and CustomerDto, and
  // the file name, so the three stay in step.
  FirstUpperName = layout::FirstUpper(schemaExpr->Name());
  // The design name goes in as written, without lowering its first letter. The template passes it
  // through scalaName for parameters and scalaBinder for pattern variables, which is where a name
  // such as Customer gets a usable form.
  FirstLowerName = schemaExpr->Name();
  auto placed = layout::Place(projectExpr->Name, subProjectName, "actor/behaviors/infrastructure/dao",
                              FirstUpperName + "DaoBehavior.scala");
  if (!placed) return placed.error();
  RelativePath = placed->RelativePath;
  PackName = placed->PackName;
  // The file name is empty because just the package is wanted here. The folder has to match the
  // one DtoData::LoadFrom uses, or the import would point to a package without the class.
  auto dto = layout::Place(projectExpr->Name, subProjectName, "application/dto", "");
  if (!dto) return dto.error();
  DtoImport = dto->PackName + "." + FirstUpperName + "Dto";
  // No path is needed for the data-access trait, so its package is asked for directly. The
  // project's trait has to sit in this package under the model's name plus Dao, such as
  // CustomerDao, for the generated import to compile.
  auto dao = layout::PackageOf(projectExpr->Name, subProjectName, "infrastructure/dao");
  if (!dao) return dao.error();
  DaoImport = *dao + "." + FirstUpperName + "Dao";
  return base::Ok();
}

::quorvel::codegen::File DaoBehaviorFile(const DaoBehaviorData& data) {
  // DtoImport and DaoImport are not among the template's fields and reach the file through this
  // list. A new library type in the template needs its import here too. The rendered actor never
  // waits for a query: pipeToSelf turns the finished future into an Adapted message that carries
  // replyTo, and the reply is sent when that message is handled. Queries can therefore be answered
  // in another order than they came. A find-one without a row is answered with FindOneFailure,
  // while a find without rows is a FindSuccess with an empty list.
  return ScalaFile(data.RelativePath, data.PackName,
                   {"akka.actor.typed.scaladsl.Behaviors", "akka.actor.typed.{ActorRef, Behavior}",
                    "scala.util.{Failure, Success}", data.DtoImport, data.DaoImport},
                   "dao-behavior-object-struct", kTemplate, tmpl::ValueOf(data));
}

}  // namespace quorvel::kindrel::codegen::generator::read_model::codefiles::common

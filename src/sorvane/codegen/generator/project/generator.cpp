/*
 * Turns the command's options and the evaluated design into the list of skeleton files.
 * NewGenerator stores four option texts, Check tests the design, and Gen repeats that check before
 * it collects files for each core root. Six files are produced for every such root; the option
 * texts then add their groups independently of each other. Option values are compared as exact,
 * case-sensitive text.
 */
#include "sorvane/codegen/generator/project/generator.h"

#include "dsl/expr/root.h"
#include "sorvane/codegen/generator/project/codefiles/beego/beego.h"
#include "sorvane/codegen/generator/project/codefiles/common/common.h"
#include "sorvane/codegen/generator/project/codefiles/deploy/deploy.h"
#include "sorvane/codegen/generator/project/codefiles/pg/pg.h"
#include "sorvane/codegen/generator/project/codefiles/sarama/sarama.h"
#include "sorvane/codegen/settings/go_names.h"
#include "sorvane/codegen/settings/option_text.h"
#include "sorvane/codegen/settings/settings.h"

namespace quorvel::sorvane::codegen::generator::project {

namespace core = ::quorvel::codegen;
namespace files = codefiles;

std::shared_ptr<Generator> NewGenerator(const core::Options& options) {
  auto g = std::make_shared<Generator>();
  g->webFramework = settings::OptionText(options, "webFramework");
  g->persistenceFramework = settings::OptionText(options, "persistenceFramework");
  g->momFramework = settings::OptionText(options, "momFramework");
  g->deployWay = settings::OptionText(options, "deployWay");
  return g;
}

platform::base::Status Generator::Check(const std::vector<dsl::engine::Root*>& roots) const {
  const dsl::expr::RootExpr* root = settings::DesignRoot(roots);
  // A run without a design root has nothing to refuse.
  if (root == nullptr) return platform::base::Ok();
  if (auto st = settings::CheckProject(*root); !st) return st;
  if (auto st = settings::CheckRepository(*root); !st) return st;
  // The Dockerfile's maintainer is the contact.
  if (root->Project == nullptr || root->Project->Contact == nullptr) {
    return platform::base::Error{"项目缺少contact联系人信息，无法生成Dockerfile的MAINTAINER"};
  }
  return platform::base::Ok();
}

platform::base::Result<std::vector<core::File>> Generator::Gen(const std::vector<dsl::engine::Root*>& roots) {
  std::vector<core::File> out;
  // Running this before the first file is built means a refused design yields an error and no
  // partial list, and it guarantees the Project pointer used below.
  if (auto st = Check(roots); !st) return st.error();
  for (dsl::engine::Root* r : roots) {
    auto* root = dynamic_cast<dsl::expr::RootExpr*>(r);
    // Roots of other kinds can be in the list; they are passed over, not treated as errors.
    if (root == nullptr || root->ExprName() != "core-root") continue;
    // Check has found the project's contact.
    const dsl::expr::ProjectExpr* projectExpr = root->Project;
    auto resolved = settings::Resolve();
    // A failure here drops the files gathered so far, since only the error is returned.
    if (!resolved) return resolved.error();
    const settings::GoServiceSettings& s = *resolved;

    out.push_back(files::common::ReadmeFile(*root));
    out.push_back(files::common::GitIgnoreFile(*root));
    out.push_back(files::common::MainFile(*root));
    out.push_back(files::common::DockerFile(*root, s));
    out.push_back(files::common::ConstantFile(*root, files::common::Constants::Service));
    out.push_back(files::common::LoggerFile(*root, s));
    if (webFramework == "beego") {
      out.push_back(files::beego::ConfFile(*root, s));
      out.push_back(files::beego::PortInitFile(*root, s));
    }
    // Any messaging choice brings the Kafka constants and the message factory; only "sarama" adds
    // a consumer port. So "sarama" gives three files and another non-empty text two.
    if (!momFramework.empty()) {
      out.push_back(files::common::ConstantFile(*root, files::common::Constants::Kafka));
      out.push_back(files::common::MessageFactory(*root, s));
    }
    if (momFramework == "sarama") out.push_back(files::sarama::PortInitFile(*root, s));
    // These three files come with any persistence choice, and the blocks below add the specific
    // ones: "beego" ends with five files, "pg" with six.
    if (!persistenceFramework.empty()) {
      out.push_back(files::common::ConstantFile(*root, files::common::Constants::Mysql));
      files::common::RepositoryFactoryData repositoryData;
      repositoryData.LoadFrom(projectExpr);
      out.push_back(files::common::RepositoryFactoryFile(repositoryData));
      files::common::DomainServiceFactoryData domainServiceData;
      domainServiceData.LoadFrom(projectExpr);
      out.push_back(files::common::DomainServiceFactoryFile(domainServiceData));
    }
    if (persistenceFramework == "beego") {
      out.push_back(files::beego::PersistenceInitFile(*root, s));
      out.push_back(files::common::TransactionFactory(s, settings::Persistence::Beego));
    }
    if (persistenceFramework == "pg") {
      out.push_back(files::pg::PersistenceInitFile(*root, s));
      out.push_back(files::common::TransactionFactory(s, settings::Persistence::Pg));
      out.push_back(files::common::ConstantFile(*root, files::common::Constants::Postgresql));
    }
    // With beego, sarama, pg and k8s all chosen, a root yields 6 + 2 + 3 + 6 + 2 = 19 files.
    if (deployWay == "k8s") {
      out.push_back(files::deploy::K8sDeclarationFile(*root, s));
      out.push_back(files::deploy::K8sInstallFile(*root));
    }
  }
  return out;
}

}  // namespace quorvel::sorvane::codegen::generator::project

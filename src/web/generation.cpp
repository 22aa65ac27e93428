#include "web/generation.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

#include "morvath/web/beego/filters/request_body.h"
#include "morvath/web/beego/utils/response.h"
#include "platform/config/settings.h"
#include "web/folder_root.h"
#include "web/server.h"

namespace quorvel::web {

namespace base = ::quorvel::platform::base;

namespace {

namespace utils = morvath::web::beego::utils;

// Generations run one after another on one thread of their own, in the
// order they came. What a generation allocates and frees then stays in
// one heap: run on the workers, it would leave its pages in the heap of
// every worker that ever took a turn, and the service would grow with the
// number of workers.
class GenerationThread {
 public:
  static GenerationThread& Get() {
    static GenerationThread* runner = new GenerationThread();
    return *runner;
  }

  // Runs task there and waits for it; what it throws is thrown here.
  void Run(const std::function<void()>& task) {
    Job job;
    job.task = &task;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      jobs_.push_back(&job);
    }
    wake_.notify_one();
    std::unique_lock<std::mutex> lock(mutex_);
    job.finished.wait(lock, [&job] { return job.done; });
    if (job.error) std::rethrow_exception(job.error);
  }

 private:
  struct Job {
    const std::function<void()>* task = nullptr;
    std::exception_ptr error;
    bool done = false;
    std::condition_variable finished;
  };

  GenerationThread() {
    std::thread([this] { Work(); }).detach();
  }

  void Work() {
    for (;;) {
      Job* job;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        wake_.wait(lock, [this] { return !jobs_.empty(); });
        job = jobs_.front();
        jobs_.pop_front();
      }
      try {
        (*job->task)();
      } catch (...) {
        job->error = std::current_exception();
      }
      std::lock_guard<std::mutex> lock(mutex_);
      job->done = true;
      job->finished.notify_one();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job*> jobs_;
};

// Every folder the request names, read or written, inside the folder root.
base::Status CheckFolders(const GenerationRequest& request, bool readsCodePath) {
  if (auto st = CheckRequestFolder("X-Zints-Path", request.zintsPath + request.zintName); !st.ok()) return st;
  if (!readsCodePath) return base::Ok();
  if (auto st = CheckRequestFolder("X-Code-Path", request.codePath); !st.ok()) return st;
  return CheckRequestFolder("X-Code-Path", request.outDir);
}

}  // namespace

void ServeGeneration(framework::Context& ctx, const GenerationEndpoint& endpoint) {
  if (endpoint.record == nullptr || !endpoint.generate) {
    throw base::InternalError("generator endpoint " + ctx.Path() + " lacks its record or its generation");
  }
  GenerationRequest request;
  request.zintsPath = ctx.Header("X-Zints-Path");
  request.zintName = ctx.Header("X-Zint-Name");
  if (endpoint.readsCodePath) request.codePath = ctx.Header("X-Code-Path");

  Record record(*endpoint.record);
  if (const std::string* body = ctx.FindData(morvath::web::beego::filters::kRequestBodyKey)) {
    DecodeJson(*body, record);
  }
  base::Status valid = ValidateCommand(record);
  if (!valid.ok()) {
    ctx.ServeJson(utils::ResponseFailure(501, valid.error().message));
    return;
  }
  request.record = &record;
  request.options = record.Options();
  request.outDir = (endpoint.readsCodePath ? request.codePath : request.zintsPath) + request.zintName;
  if (base::Status inside = CheckFolders(request, endpoint.readsCodePath); !inside.ok()) {
    ctx.ServeJson(utils::ResponseFailure(501, inside.error().message));
    return;
  }

  utils::JsonResponse reply;
  GenerationThread::Get().Run([&] {
    // Released on every way out, a thrown internal error included.
    GenerationLockHold lock;
    // What the design reader opens, and the output folder, stay inside the
    // folder root, links included.
    RootConfinement confined;
    auto& settings = platform::config::Settings();
    settings.Set("zintsPath", request.zintsPath);
    if (endpoint.readsCodePath) settings.Set("codePath", request.codePath);
    settings.Set("zintName", request.zintName);

    auto paths = endpoint.generate(request);
    if (!paths.ok()) {
      reply = utils::ResponseFailure(500, paths.error().message);
    } else {
      nlohmann::json data = nlohmann::json::object();
      data["filePaths"] = nlohmann::json::array();
      for (const auto& p : *paths) data["filePaths"].push_back(p);
      reply = utils::ResponseData(ctx, std::move(data));
    }
  });
  ctx.ServeJson(reply);
}

void RegisterGenerationRoute(const std::string& path, GenerationEndpoint endpoint) {
  App().Post(path, [endpoint = std::move(endpoint)](framework::Context& ctx) { ServeGeneration(ctx, endpoint); });
}

}  // namespace quorvel::web

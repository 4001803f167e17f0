#include "engine/render/texture.h"

#include <SDL.h>

#include <algorithm>
#include <cassert>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "engine/core/log.h"
#include "engine/render/gpu_context.h"

namespace eng {

// A painting handed to the helpers: queued until a helper or the first reader takes it.
struct detail::AheadJob {
  std::mutex m;
  std::condition_variable done;
  std::function<Image()> paint;  // emptied by whoever takes the job
  Image image;
  bool finished = false;

  // Paints unless another thread took the job; true when this thread did.
  bool runIfQueued() {
    std::function<Image()> p;
    {
      std::lock_guard<std::mutex> lock(m);
      if (!paint) return false;
      p = std::move(paint);
      paint = nullptr;
    }
    Image img = p();
    p = nullptr;  // what the painter captured is let go here, on the thread that painted
    std::lock_guard<std::mutex> lock(m);
    image = std::move(img);
    finished = true;
    done.notify_all();
    return true;
  }
  Image take() {
    runIfQueued();
    std::unique_lock<std::mutex> lock(m);
    done.wait(lock, [this] { return finished; });
    return std::move(image);
  }
};

namespace {

// A few helper threads for paintings ahead of their first draw. Made on first use and never
// destroyed: at exit the helpers are stopped with the process, and nothing they touch (the queue
// and the jobs they hold) is freed under them.
class AheadPainters {
 public:
  static AheadPainters& get() {
    static auto* p = new AheadPainters;
    return *p;
  }
  // False when there is no helper to hand it to (a single core); then it is painted on first sight.
  bool queue(std::shared_ptr<detail::AheadJob> job);

 private:
  void work();
  std::mutex m_;
  std::condition_variable wake_;
  std::deque<std::shared_ptr<detail::AheadJob>> jobs_;
  int threads_ = 0, idle_ = 0;
};

bool AheadPainters::queue(std::shared_ptr<detail::AheadJob> job) {
  // Up to seven helpers, leaving the main thread a core of its own: a run's first frame waits for
  // the pictures it shows, and its scene asks for about fifty (its hidden panels' too). Asked
  // once: the count is read from a file each time.
  static const int most = std::clamp(static_cast<int>(std::thread::hardware_concurrency()) - 1, 0, 7);
  std::lock_guard<std::mutex> lock(m_);
  if (most == 0) return false;
  jobs_.push_back(std::move(job));
  if (idle_ == 0 && threads_ < most) {
    try {
      std::thread([this] { work(); }).detach();
      ++threads_;
    } catch (const std::system_error&) {
      if (threads_ == 0) {
        jobs_.pop_back();
        return false;
      }
    }
  } else {
    wake_.notify_one();
  }
  return true;
}

void AheadPainters::work() {
  std::unique_lock<std::mutex> lock(m_);
  for (;;) {
    ++idle_;
    wake_.wait(lock, [this] { return !jobs_.empty(); });
    --idle_;
    // Newest first: what a scene asked for last is what its first frame is about to draw (a scene
    // built and left in the same frame asked earlier).
    auto job = std::move(jobs_.back());
    jobs_.pop_back();
    lock.unlock();
    job->runIfQueued();  // the first reader may have taken it already
    job.reset();
    lock.lock();
  }
}

}  // namespace

PaintingAhead::PaintingAhead(std::function<Image()> paint) : job_(std::make_shared<detail::AheadJob>()) {
  job_->paint = std::move(paint);
  if (!AheadPainters::get().queue(job_)) job_->runIfQueued();  // no helper to be had
}

Image PaintingAhead::take() { return job_ ? std::exchange(job_, nullptr)->take() : Image{}; }

void runOnPictureHelpers(const std::vector<std::function<void()>>& pieces) {
  std::vector<PaintingAhead> jobs;
  jobs.reserve(pieces.size());
  for (const auto& piece : pieces)
    jobs.emplace_back([&piece] {
      piece();
      return Image{};
    });
  // The helpers take the newest first, the caller the oldest.
  for (auto& job : jobs) job.take();
}

std::shared_ptr<Texture> Texture::paintedAhead(int width, int height, std::function<Image()> paint) {
  auto job = std::make_shared<detail::AheadJob>();
  job->paint = std::move(paint);
  auto t = std::make_shared<Texture>(width, height, std::function<Image()>{});
  if (AheadPainters::get().queue(job))
    t->ahead_ = std::move(job);
  else
    t->paint_ = std::move(job->paint);
  return t;
}

Texture::Texture(Image image) : image_(std::move(image)), width_(image_.width), height_(image_.height) {}

Texture::Texture(int width, int height, std::function<Image()> paint)
    : paint_(std::move(paint)), width_(width), height_(height) {}

void Texture::paintNow() const {
  if (ahead_) {
    image_ = ahead_->take();
    ahead_.reset();
  } else {
    // Moved out first: the painter may hold the last reference to something it paints from.
    auto paint = std::move(paint_);
    paint_ = nullptr;
    image_ = paint();
  }
  assert(image_.width == width_ && image_.height == height_ && "a painter must paint the size it promised");
}

Texture::~Texture() { release(); }

void Texture::release() {
  // A texture of an older generation died with its renderer.
  if (tex_ && generation_ == GpuContext::generation && GpuContext::renderer) SDL_DestroyTexture(tex_);
  tex_ = nullptr;
}

SDL_Texture* Texture::sdlTexture() {
  if (!GpuContext::renderer || width_ <= 0 || height_ <= 0) return nullptr;
  if (paint_ || ahead_) paintNow();
  if (image_.empty()) return nullptr;
  if (generation_ != GpuContext::generation) {
    tex_ = nullptr;  // freed with the renderer it was made on
    generation_ = GpuContext::generation;
    dirty_ = true;
  }
  if (!tex_) {
    tex_ = SDL_CreateTexture(GpuContext::renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                             image_.width, image_.height);
    if (!tex_) {
      logf("texture {}x{} not created: {}", image_.width, image_.height, SDL_GetError());
      return nullptr;
    }
    SDL_SetTextureBlendMode(tex_, SDL_BLENDMODE_BLEND);
    dirty_ = true;
  }
  if (dirty_) {
    SDL_UpdateTexture(tex_, nullptr, image_.pixels.data(), image_.width * 4);
    dirty_ = false;
  }
  return tex_;
}

}  // namespace eng

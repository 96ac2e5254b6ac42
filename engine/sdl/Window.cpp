#include "engine/sdl/Window.h"

#include <cstring>
#include <filesystem>
#include <system_error>

namespace engine::sdl {
namespace {

constexpr unsigned kGlRenderer = 0x1F01;  // GL_RENDERER, without pulling in OpenGL's headers

#if defined(__EMSCRIPTEN__)
// WebGL: every SDL_SetRenderTarget on a texture checks the framebuffer, a
// synchronous call to the GPU process; frames go to the canvas itself.
constexpr bool kFrameBuffers = false;
#else
constexpr bool kFrameBuffers = true;
#endif

// Names of OpenGL drivers that draw on the CPU.
bool SoftwareGl(const char* name) {
  for (const char* soft : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
    if (std::strstr(name, soft)) return true;
  return false;
}

// Whether the machine plainly has no GPU: on a desktop Linux, a GPU driver
// gives a render node under /dev/dri; without one, OpenGL could only run on
// the CPU, and making its context costs a tenth of a second for nothing.
bool NoGpuDevice() {
#if defined(__linux__) && !defined(__ANDROID__)
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error))
    if (entry.path().filename().string().rfind("renderD", 0) == 0) return false;
  return true;
#else
  return false;
#endif
}

// Whether SDL found no display and fell back to a driver that shows nothing
// (SDL 2.26 picks "offscreen" by itself): a window there would never be seen.
bool NoDisplay(std::string& error) {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver) {
    error = "no video driver";
    return true;
  }
  const bool invisible = std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if (!invisible || (asked && std::strcmp(asked, driver) == 0)) return false;
  error = "no display found (neither DISPLAY nor WAYLAND_DISPLAY leads to one)";
  return true;
}

}  // namespace

std::unique_ptr<Window> Window::Open(const std::string& title, int width, int height, Vec2 canvas,
                                     std::string& error) {
  if (NoDisplay(error)) return nullptr;
  std::unique_ptr<Window> w(new Window());
  w->canvas_ = canvas;
  if (!w->Create(title, width, height, NoGpuDevice(), error)) return nullptr;
  if (!w->software_ && !w->OnGpu()) {
    // OpenGL on the CPU redraws and sends the whole window each frame: SDL's
    // own software renderer draws and sends only what changed.
    w->renderer_.reset();
    w->window_.reset();
    if (!w->Create(title, width, height, true, error)) return nullptr;
  }
  SDL_ShowWindow(w->window_.get());
  return w;
}

bool Window::Create(const std::string& title, int width, int height, bool software, std::string& error) {
  software_ = software;
  if (software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");  // the window's surface stays in memory
  window_.reset(SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                 SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN));
  if (!window_) {
    error = SDL_GetError();
    return false;
  }
  const Uint32 flags = software ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC;
  renderer_.reset(SDL_CreateRenderer(window_.get(), -1, flags));
  if (!renderer_ && !software) renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_SOFTWARE));
  if (!renderer_) {
    error = SDL_GetError();
    return false;
  }
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer_.get(), &info);
  vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
  kept_ = software_ || (kFrameBuffers && (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0);
  valid_ = false;
  return true;
}

bool Window::OnGpu() const {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer_.get(), &info) != 0 || !info.name) return false;
  if (std::strcmp(info.name, "software") == 0) return false;
  if (std::strncmp(info.name, "opengl", 6) != 0) return true;  // Direct3D, Metal: always a GPU
  using GetString = const unsigned char* (*)(unsigned);
  const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const auto* name = getString ? reinterpret_cast<const char*>(getString(kGlRenderer)) : nullptr;
  return name && !SoftwareGl(name);
}

Window::~Window() {
  buffer_.reset();
  renderer_.reset();
}

Letterbox Window::InPoints() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_.get(), &w, &h);
  return Letterbox(canvas_, w, h);
}

Letterbox Window::InPixels() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_.get(), &w, &h);
  return Letterbox(canvas_, w, h);
}

void Window::FitBuffer() {
  if (software_ || !kept_) return;
  const SDL_Rect rect = InPixels().Viewport();
  const bool fits = buffer_ && rect.w == viewport_.w && rect.h == viewport_.h;
  viewport_ = rect;
  if (fits) return;
  valid_ = false;
  buffer_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, rect.w, rect.h));
  if (buffer_) SDL_SetTextureBlendMode(buffer_.get(), SDL_BLENDMODE_NONE);
  else kept_ = false;  // no buffers to be had: every frame is drawn whole
}

void Window::Invalidate(bool texturesLost) {
  if (texturesLost) buffer_.reset();
  valid_ = false;
}

TargetSpace Window::BeginFrame() {
  SDL_Renderer* r = renderer_.get();
  const Letterbox box = InPixels();
  FitBuffer();
  if (buffer_ && SDL_SetRenderTarget(r, buffer_.get()) == 0) {
    // The buffer holds the canvas alone: its pixels are the letterbox's.
    return TargetSpace{canvas_, static_cast<float>(viewport_.w) / canvas_.x};
  }
  // Straight onto the window: the canvas sits inside the bars.
  SDL_SetRenderTarget(r, nullptr);
  const SDL_Rect viewport = box.Viewport();
  if (viewport.w != viewport_.w || viewport.h != viewport_.h || viewport.x != viewport_.x || viewport.y != viewport_.y)
    valid_ = false;
  viewport_ = viewport;
  return TargetSpace{canvas_, static_cast<float>(viewport.w) / canvas_.x, viewport.x, viewport.y};
}

void Window::Present() {
  SDL_Renderer* r = renderer_.get();
  if (buffer_) {
    SDL_SetRenderTarget(r, nullptr);
    SDL_RenderSetViewport(r, nullptr);
    SDL_RenderSetClipRect(r, nullptr);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    SDL_RenderCopy(r, buffer_.get(), nullptr, &viewport_);
  }
  SDL_RenderPresent(r);
  valid_ = true;
}

void Window::PresentPart(const SDL_Rect& box) {
  if (!software_) {
    Present();  // a GPU sends whole frames anyway
    return;
  }
  SDL_RenderFlush(renderer_.get());
  SDL_Rect part{};
  if (SDL_IntersectRect(&box, &viewport_, &part)) SDL_UpdateWindowSurfaceRects(window_.get(), &part, 1);
}

int Window::RefreshRate() const {
  SDL_DisplayMode mode{};
  const int display = SDL_GetWindowDisplayIndex(window_.get());
  if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0 || mode.refresh_rate <= 0) return 60;
  return mode.refresh_rate;
}

std::string Window::Description() const {
  SDL_RendererInfo info{};
  const std::string name = SDL_GetRendererInfo(renderer_.get(), &info) == 0 && info.name ? info.name : "unknown";
  if (software_) return "renderer " + name + " on the window's surface (no GPU)";
  return "renderer " + name + (buffer_ ? " with a frame buffer" : "") + ", vsync " + (vsync_ ? "on" : "off");
}

}  // namespace engine::sdl

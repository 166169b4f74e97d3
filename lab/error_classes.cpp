// Each covered pixel unprojected to its surface point, its normal taken from
// its neighbours, its place in the light's field, the map's verdict and the
// traced truth, in bands of rows over the machine's cores.
#include "error_classes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <thread>

#include "frustum.h"

namespace lab {

namespace {

// Depth-buffer steps the camera's depth may be off by: the surface point
// is moved towards the camera by this many steps' worth of distance.
constexpr double kDepthSteps = 16;
// A comparison of at least this much (of 255) reads as lit.
constexpr int kLitVerdict = 128;

using Vec = std::array<double, 3>;

Vec Sub(const Vec& a, const Vec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
double Dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Vec Cross(const Vec& a, const Vec& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double Length(const Vec& a) { return std::sqrt(Dot(a, a)); }

// Column-major products, as GL keeps its matrices.
void Multiply(const double (&a)[16], const double (&b)[16], double (&out)[16]) {
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) {
      double sum = 0;
      for (int k = 0; k < 4; ++k) sum += a[4 * k + r] * b[4 * c + k];
      out[4 * c + r] = sum;
    }
}
std::array<double, 4> Apply(const double (&m)[16], double x, double y, double z, double w) {
  std::array<double, 4> out;
  for (int r = 0; r < 4; ++r) out[size_t(r)] = m[r] * x + m[4 + r] * y + m[8 + r] * z + m[12 + r] * w;
  return out;
}

// Runs body over bands of rows [first, end), one thread a core.
void OverRows(int height, const std::function<void(int band, int first, int end)>& body, int bands) {
  std::vector<std::thread> threads;
  for (int b = 0; b < bands; ++b) {
    const int first = height * b / bands, end = height * (b + 1) / bands;
    threads.emplace_back(body, b, first, end);
  }
  for (std::thread& t : threads) t.join();
}

// The counts one band gathers.
struct Counts {
  long covered = 0, in_field = 0, agreed_in_field = 0;
  long count[kClassCount] = {}, turned_away[kClassCount] = {};
};

// One frame being classified: what its matrices give, worked out once, and
// each covered pixel's surface point with how far its depth may be off.
struct Work {
  const FrameSample& frame;
  const int w, h;
  double unproject[16] = {};   // window (0 to 1 each way) to world
  Vec camera{};                // the camera's eye in the world
  double to_texture[16] = {};  // world to the shadow texture's s, t, r, q
  float light[3] = {};         // the depth pass's light
  double border = 0;           // how far in from the field's edge the border is read, in s and t
  std::vector<Vec> points{};
  std::vector<double> slack{};

  bool Covered(int x, int y) const {
    return x >= 0 && y >= 0 && x < w && y < h && frame.depth[size_t(y) * w + x] < 1;
  }
  Vec Unproject(double x, double y, double z) const {
    const auto p = Apply(unproject, 2 * x - 1, 2 * y - 1, 2 * z - 1, 1);
    return {p[0] / p[3], p[1] / p[3], p[2] / p[3]};
  }
};

// The matrices' part of the work; false when the camera or the light
// camera has no meaning.
bool Prepare(Work* work) {
  const FrameSample& f = work->frame;
  double camera_matrix[16], inverse_view[16];
  Multiply(f.projection, f.model_view, camera_matrix);
  Frustum light_frustum;
  if (!Invert(camera_matrix, work->unproject) || !Invert(f.model_view, inverse_view) ||
      !LightFrustum(f.light_model_view, f.light_projection, &light_frustum))
    return false;
  const auto eye = Apply(inverse_view, 0, 0, 0, 1);
  work->camera = {eye[0] / eye[3], eye[1] / eye[3], eye[2] / eye[3]};
  for (int i = 0; i < 3; ++i) work->light[i] = float(light_frustum.apex[i]);
  // The texture matrix the shadow pass used: the bias, the light's
  // projection and its view.
  const double bias[16] = {0.5, 0, 0, 0, 0, 0.5, 0, 0, 0, 0, 0.5, 0, 0.5, 0.5, 0.5, 1};
  double light_view[16], light_projection[16], light_camera[16];
  std::copy(f.light_model_view, f.light_model_view + 16, light_view);
  std::copy(f.light_projection, f.light_projection + 16, light_projection);
  Multiply(light_projection, light_view, light_camera);
  Multiply(bias, light_camera, work->to_texture);
  work->border = f.texture_side > 0 ? 0.5 / f.texture_side : 0;
  return true;
}

void FindPoints(Work& work, int first, int end) {
  for (int y = first; y < end; ++y)
    for (int x = 0; x < work.w; ++x) {
      if (!work.Covered(x, y)) continue;
      const size_t i = size_t(y) * work.w + x;
      const double z = work.frame.depth[i], sx = (x + 0.5) / work.w, sy = (y + 0.5) / work.h;
      work.points[i] = work.Unproject(sx, sy, z);
      work.slack[i] = Length(Sub(work.Unproject(sx, sy, z + kDepthSteps * work.frame.depth_step), work.points[i]));
    }
}

// The surface's unit normal from the nearer neighbour across and the nearer
// neighbour up, facing the camera; zero where a pixel has neither.
Vec NormalAt(const Work& work, int x, int y) {
  const Vec& p = work.points[size_t(y) * work.w + x];
  auto step = [&](int dx, int dy) {
    Vec best{};
    double shortest = INFINITY;
    for (int side : {1, -1}) {
      if (!work.Covered(x + side * dx, y + side * dy)) continue;
      const Vec d = Sub(work.points[size_t(y + side * dy) * work.w + x + side * dx], p);
      if (Length(d) < shortest) {
        shortest = Length(d);
        best = side > 0 ? d : Vec{-d[0], -d[1], -d[2]};
      }
    }
    return best;
  };
  const Vec n = Cross(step(1, 0), step(0, 1));
  const double length = Length(n);
  if (!(length > 0)) return {};
  const double toward = Dot(n, Sub(work.camera, p)) < 0 ? -1 : 1;
  return {toward * n[0] / length, toward * n[1] / length, toward * n[2] / length};
}

// One covered pixel's class and flag, how squarely it faces the light, and
// whether it lies inside the light's field.
struct Verdicts {
  uint8_t pixel;
  float facing;
  bool in_field;
};
Verdicts ClassifyPixel(const Work& work, const CasterTree& casters, int x, int y) {
  const size_t i = size_t(y) * work.w + x;
  const Vec& p = work.points[i];
  const Vec to_light = Sub({work.light[0], work.light[1], work.light[2]}, p);
  const Vec normal = NormalAt(work, x, y);
  const double lit_side = Dot(normal, to_light);
  const bool turned_away = Length(normal) > 0 && lit_side <= 0;

  const auto tex = Apply(work.to_texture, p[0], p[1], p[2], 1);
  const double s = tex[0] / tex[3], t = tex[1] / tex[3], b = work.border;
  const bool in_field = tex[3] > 0 && s >= 0 && s <= 1 && t >= 0 && t <= 1;
  const bool border = work.frame.reads_border && !(tex[3] > 0 && s >= b && s <= 1 - b && t >= b && t <= 1 - b);

  const Vec to_camera = Sub(work.camera, p);
  const double move = work.slack[i] / Length(to_camera);
  const float from[3] = {float(p[0] + move * to_camera[0]), float(p[1] + move * to_camera[1]),
                         float(p[2] + move * to_camera[2])};
  const bool reached = !casters.Blocked(from, work.light);
  const bool map_lit = work.frame.verdict[i] >= kLitVerdict;
  const PixelClass k = border                ? PixelClass::kBorder
                       : map_lit == reached ? (reached ? PixelClass::kLitAgreed : PixelClass::kDarkAgreed)
                       : map_lit            ? PixelClass::kWronglyLit
                                            : PixelClass::kWronglyDark;
  return {uint8_t(uint8_t(k) | (turned_away ? kTurnedAway : 0)), float(std::max(0.0, lit_side / Length(to_light))),
          in_field};
}

}  // namespace

double ErrorMap::Percent(PixelClass c) const { return covered ? 100.0 * count[int(c)] / covered : 0; }
double ErrorMap::AgreedInField() const { return in_field ? 100.0 * agreed_in_field / in_field : 0; }

bool Invert(const double (&m)[16], double (&inverse)[16]) {
  // Gauss-Jordan on the rows of [m | I], with partial pivoting.
  double a[4][8];
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      a[r][c] = m[4 * c + r];
      a[r][4 + c] = r == c;
    }
  for (int c = 0; c < 4; ++c) {
    int pivot = c;
    for (int r = c + 1; r < 4; ++r)
      if (std::fabs(a[r][c]) > std::fabs(a[pivot][c])) pivot = r;
    if (!(std::fabs(a[pivot][c]) > 1e-300)) return false;
    std::swap(a[c], a[pivot]);
    const double scale = 1 / a[c][c];
    for (double& v : a[c]) v *= scale;
    for (int r = 0; r < 4; ++r) {
      if (r == c) continue;
      const double f = a[r][c];
      for (int k = 0; k < 8; ++k) a[r][k] -= f * a[c][k];
    }
  }
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) inverse[4 * c + r] = a[r][4 + c];
  return true;
}

void Classify(const FrameSample& frame, const CasterTree& casters, ErrorMap* out) {
  const int w = frame.width, h = frame.height;
  const size_t n = size_t(std::max(w, 0)) * size_t(std::max(h, 0));
  *out = ErrorMap();
  out->width = w;
  out->height = h;
  out->pixels.assign(n, uint8_t(PixelClass::kEmpty));
  out->facing.assign(n, 0.0f);
  if (n == 0 || frame.depth.size() < n || frame.verdict.size() < n) return;
  Work work{frame, w, h};
  if (!Prepare(&work)) return;
  out->light = true;
  work.points.resize(n);
  work.slack.resize(n);

  // Every point first: a pixel's normal takes its neighbours'.
  const int bands = int(std::max(1u, std::thread::hardware_concurrency()));
  OverRows(h, [&](int, int first, int end) { FindPoints(work, first, end); }, bands);
  std::vector<Counts> counts(static_cast<size_t>(bands));
  OverRows(
      h,
      [&](int band, int first, int end) {
        Counts& c = counts[size_t(band)];
        for (int y = first; y < end; ++y)
          for (int x = 0; x < w; ++x) {
            if (!work.Covered(x, y)) continue;
            const Verdicts v = ClassifyPixel(work, casters, x, y);
            const size_t i = size_t(y) * w + x;
            out->pixels[i] = v.pixel;
            out->facing[i] = v.facing;
            const int k = int(ClassOf(v.pixel));
            ++c.covered;
            ++c.count[k];
            c.turned_away[k] += (v.pixel & kTurnedAway) != 0;
            c.in_field += v.in_field;
            c.agreed_in_field += v.in_field && (k == int(PixelClass::kLitAgreed) || k == int(PixelClass::kDarkAgreed));
          }
      },
      bands);
  for (const Counts& c : counts) {
    out->covered += c.covered;
    out->in_field += c.in_field;
    out->agreed_in_field += c.agreed_in_field;
    for (int k = 0; k < kClassCount; ++k) {
      out->count[k] += c.count[k];
      out->turned_away[k] += c.turned_away[k];
    }
  }
}

}  // namespace lab

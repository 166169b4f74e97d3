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

// What the classes need from the frame, worked out once.
struct Setting {
  double unproject[16];  // window (0..1 cubed, as NDC plus one halved) to world
  Vec camera;            // the camera's eye in the world
  double to_texture[16]; // world to the shadow texture's s, t, r, q
  float light[3];        // the depth pass's light
  double border;         // how far in from the field's edge the border is read, in s and t
};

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

  Setting set;
  double camera_matrix[16], inverse_view[16];
  Multiply(frame.projection, frame.model_view, camera_matrix);
  Frustum light_frustum;
  if (!Invert(camera_matrix, set.unproject) || !Invert(frame.model_view, inverse_view) ||
      !LightFrustum(frame.light_model_view, frame.light_projection, &light_frustum))
    return;
  out->light = true;
  const auto eye = Apply(inverse_view, 0, 0, 0, 1);
  set.camera = {eye[0] / eye[3], eye[1] / eye[3], eye[2] / eye[3]};
  for (int i = 0; i < 3; ++i) set.light[i] = float(light_frustum.apex[i]);
  // The texture matrix the shadow pass used: the bias, the light's
  // projection and its view.
  const double bias[16] = {0.5, 0, 0, 0, 0, 0.5, 0, 0, 0, 0, 0.5, 0, 0.5, 0.5, 0.5, 1};
  double light_view[16], light_projection[16], light_camera[16];
  for (int i = 0; i < 16; ++i) {
    light_view[i] = frame.light_model_view[i];
    light_projection[i] = frame.light_projection[i];
  }
  Multiply(light_projection, light_view, light_camera);
  Multiply(bias, light_camera, set.to_texture);
  set.border = frame.texture_side > 0 ? 0.5 / frame.texture_side : 0;

  // First every covered pixel's surface point, and how far its depth may be
  // off, along the view.
  std::vector<Vec> points(n);
  std::vector<double> slack(n);
  auto unproject = [&](double x, double y, double z) {
    const auto p = Apply(set.unproject, 2 * x - 1, 2 * y - 1, 2 * z - 1, 1);
    return Vec{p[0] / p[3], p[1] / p[3], p[2] / p[3]};
  };
  const int bands = int(std::max(1u, std::thread::hardware_concurrency()));
  OverRows(
      h,
      [&](int, int first, int end) {
        for (int y = first; y < end; ++y)
          for (int x = 0; x < w; ++x) {
            const size_t i = size_t(y) * w + x;
            const double z = frame.depth[i];
            if (!(z < 1)) continue;
            const double sx = (x + 0.5) / w, sy = (y + 0.5) / h;
            points[i] = unproject(sx, sy, z);
            slack[i] = Length(Sub(unproject(sx, sy, z + kDepthSteps * frame.depth_step), points[i]));
          }
      },
      bands);

  auto covered = [&](int x, int y) { return x >= 0 && y >= 0 && x < w && y < h && frame.depth[size_t(y) * w + x] < 1; };
  // The surface's normal from the nearer neighbour across and the nearer
  // neighbour up, facing the camera; zero where a pixel has neither.
  auto normal = [&](int x, int y, const Vec& p) {
    auto step = [&](int dx, int dy) {
      Vec best{};
      double shortest = INFINITY;
      for (int side : {1, -1}) {
        if (!covered(x + side * dx, y + side * dy)) continue;
        const Vec d = Sub(points[size_t(y + side * dy) * w + x + side * dx], p);
        const double length = Length(d);
        if (length < shortest) {
          shortest = length;
          best = side > 0 ? d : Vec{-d[0], -d[1], -d[2]};
        }
      }
      return best;
    };
    Vec nrm = Cross(step(1, 0), step(0, 1));
    const double length = Length(nrm);
    if (!(length > 0)) return Vec{};
    const double toward = Dot(nrm, Sub(set.camera, p)) < 0 ? -1 : 1;
    return Vec{toward * nrm[0] / length, toward * nrm[1] / length, toward * nrm[2] / length};
  };

  std::vector<Counts> counts(static_cast<size_t>(bands));
  OverRows(
      h,
      [&](int band, int first, int end) {
        Counts& c = counts[size_t(band)];
        const Vec light = {set.light[0], set.light[1], set.light[2]};
        for (int y = first; y < end; ++y)
          for (int x = 0; x < w; ++x) {
            const size_t i = size_t(y) * w + x;
            if (!covered(x, y)) continue;
            ++c.covered;
            const Vec& p = points[i];
            const Vec to_light = Sub(light, p);
            const Vec nrm = normal(x, y, p);
            const double lit_side = Dot(nrm, to_light);
            const bool turned_away = Length(nrm) > 0 && lit_side <= 0;
            out->facing[i] = float(std::max(0.0, lit_side / Length(to_light)));

            const auto tex = Apply(set.to_texture, p[0], p[1], p[2], 1);
            const double s = tex[0] / tex[3], t = tex[1] / tex[3];
            const bool in_field = tex[3] > 0 && s >= 0 && s <= 1 && t >= 0 && t <= 1;
            const bool border = frame.reads_border && !(tex[3] > 0 && s >= set.border && s <= 1 - set.border &&
                                                        t >= set.border && t <= 1 - set.border);
            const Vec to_camera = Sub(set.camera, p);
            const double move = slack[i] / Length(to_camera);
            const float from[3] = {float(p[0] + move * to_camera[0]), float(p[1] + move * to_camera[1]),
                                   float(p[2] + move * to_camera[2])};
            const bool reached = !casters.Blocked(from, set.light);
            const bool map_lit = frame.verdict[i] >= kLitVerdict;

            PixelClass k = border                ? PixelClass::kBorder
                           : map_lit == reached ? (reached ? PixelClass::kLitAgreed : PixelClass::kDarkAgreed)
                           : map_lit            ? PixelClass::kWronglyLit
                                                : PixelClass::kWronglyDark;
            out->pixels[i] = uint8_t(k) | (turned_away ? kTurnedAway : 0);
            ++c.count[int(k)];
            c.turned_away[int(k)] += turned_away;
            if (in_field) {
              ++c.in_field;
              c.agreed_in_field += k == PixelClass::kLitAgreed || k == PixelClass::kDarkAgreed;
            }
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

// The benchmark's table and its JSON, from the same figures.
#include "report.h"

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>

#include "machine.h"

namespace bench {

namespace {

double MedianOf(const std::vector<PassTimes>& v, double PassTimes::*m) {
  std::vector<double> x;
  for (const auto& p : v) x.push_back(p.*m);
  return Median(x);
}
double MedianOf(const std::vector<PassTimes>& v, double (PassTimes::*f)() const) {
  std::vector<double> x;
  for (const auto& p : v) x.push_back((p.*f)());
  return Median(x);
}

// The share of a pass's time the teapot takes: the pass with it against the
// pass without it.
double Share(double full, double rest) { return full > 0 ? std::max(0.0, (full - rest) / full) : 0.0; }

int Quads(int res) { return 32 * res * res; }
double QuadsPerSecond(int res, double ms) { return ms > 0 ? 3.0 * Quads(res) / (ms / 1000) : 0; }

// The medians the table and the JSON both give.
struct Summary {
  double frame, reference, depth, textured, shadow, other, timed, depth0, textured0, shadow0;
  explicit Summary(const Results& r)
      : frame(Median(r.demo_runs)),
        reference(Median(r.reference_runs)),
        depth(MedianOf(r.with_teapot, &PassTimes::depth)),
        textured(MedianOf(r.with_teapot, &PassTimes::textured)),
        shadow(MedianOf(r.with_teapot, &PassTimes::shadow)),
        other(MedianOf(r.with_teapot, &PassTimes::Other)),
        timed(MedianOf(r.with_teapot, &PassTimes::Total)),
        depth0(MedianOf(r.without_teapot, &PassTimes::depth)),
        textured0(MedianOf(r.without_teapot, &PassTimes::textured)),
        shadow0(MedianOf(r.without_teapot, &PassTimes::shadow)) {}
};

const int kBigSizes[] = {256, 512, 1024};

std::string SizeKey(int size) { return "depth_size_" + std::to_string(size); }

// One of the child's figures; 0 where it printed none.
double Figure(const AreaResult& big, const std::string& key) { return big.v.count(key) ? big.v.at(key) : 0.0; }

void PrintLab(const Results& r) {
  const LabCost& lab = r.lab;
  std::printf("\nshadow lab, status bar and panel drawn once a frame (median frame of %d runs x %d frames)\n",
              r.options.runs, r.options.frames);
  if (!lab.ok) {
    std::printf("  failed\n");
    return;
  }
  const double demo = lab.v.at("demo");
  for (const LabLine& line : kLabLines) {
    const double ms = lab.v.at(line.key);
    std::printf("  %-36s %9.2f ms", line.name, ms);
    if (demo > 0 && &line != &kLabLines[0]) std::printf("  %+6.1f %% of the demo's", 100 * (ms - demo) / demo);
    std::printf("\n");
  }
  const struct {
    const char* key;
    const char* name;
  } alone[] = {{"bar_and_panel", "status bar and panel alone"},
               {"depth_inset_alone", "depth inset alone"},
               {"frustum_alone", "frustum and light alone"}};
  for (const auto& a : alone)
    if (lab.v.count(a.key)) std::printf("  %-36s %9.3f ms\n", a.name, lab.v.at(a.key));
}

}  // namespace

void PrintTable(const Results& r) {
  const Options& o = r.options;
  const Summary s(r);
  const double pct = s.frame > 0 ? 100.0 / s.frame : 0;
  std::printf("umbrafield-bench%s: %dx%d drawing area, %s, %ld cores, %s\n", o.quick ? " (quick)" : "", r.width,
              r.height, r.renderer.c_str(), Cores(), CpuModel().c_str());
  std::printf("\nstart-up                      %9.1f ms  (window, view, light, 4 textures, shadow texture)\n",
              r.startup_ms);
  std::printf("  texture loads alone         %9.1f ms  (the four files again, cached)\n", r.reload_ms);
  std::printf("  first frame                 %9.1f ms\n", r.first_frame_ms);
  std::printf("\nwhole frame (%d runs x %d frames after %d warm-up)\n", o.runs, o.frames, o.warmup);
  std::printf("  demo                        %9.2f ms median  (%.2f .. %.2f)  %6.2f fps\n", s.frame,
              Min(r.demo_runs), Max(r.demo_runs), s.frame > 0 ? 1000.0 / s.frame : 0);
  std::printf("  reference (display lists)   %9.2f ms median  (%.2f .. %.2f)  %6.2f fps\n", s.reference,
              Min(r.reference_runs), Max(r.reference_runs), s.reference > 0 ? 1000.0 / s.reference : 0);
  std::printf("  demo / reference            %9.2f\n", s.reference > 0 ? s.frame / s.reference : 0);
  std::printf("  reference lists compiled in %9.1f ms; picture vs demo: %.4f%% pixels differ, max %d\n",
              r.compile_ms, 100 * r.reference_picture.fraction, r.reference_picture.max);
  std::printf("  timed frame vs demo frame:  %.4f%% pixels differ, max %d\n", 100 * r.timed_picture.fraction,
              r.timed_picture.max);
  std::printf("\nper pass, glFinish around each (median of %d frames)\n", o.pass_frames);
  std::printf("  %-26s %9s %9s %9s\n", "pass", "ms", "% frame", "teapot %");
  const struct {
    const char* name;
    double ms, without;
  } passes[] = {{"depth (GenTexShadow)", s.depth, s.depth0},
                {"textured (BindTexShadow)", s.textured, s.textured0},
                {"shadow (DrawTexShadow)", s.shadow, s.shadow0}};
  for (const auto& p : passes)
    std::printf("  %-26s %9.2f %9.1f %9.1f\n", p.name, p.ms, p.ms * 100 / s.timed, 100 * Share(p.ms, p.without));
  std::printf("  %-26s %9.2f %9.1f\n", "rest", s.other, s.other * 100 / s.timed);
  const struct {
    const char* name;
    double PassTimes::*step;
  } rest[] = {{"clear (loop)", &PassTimes::clear_color},
              {"message pump", &PassTimes::pump},
              {"clear (frame)", &PassTimes::clear_frame},
              {"view set-ups, keys, light", &PassTimes::setups},
              {"swap", &PassTimes::swap}};
  for (const auto& step : rest) std::printf("    %-24s %9.3f\n", step.name, MedianOf(r.with_teapot, step.step));
  std::printf("  %-26s %9.2f\n", "sum (timed frame)", s.timed);
  std::printf("\nteapot alone, each pass's state (median of %d)\n", o.reps);
  std::printf("  %5s %8s %9s %9s %9s %9s %12s\n", "Res", "quads", "depth", "textured", "shadow", "frame ms",
              "quads/s");
  for (const auto& [res, t] : r.teapot_by_res)
    std::printf("  %5d %8d %9.2f %9.2f %9.2f %9.2f %12.3g\n", res, Quads(res), t.depth, t.textured, t.shadow, t.Sum(),
                QuadsPerSecond(res, t.Sum()));
  std::printf("\ndepth pass by shadow texture Size (median of %d)\n", o.reps);
  for (const auto& [size, ms] : r.depth_by_size) std::printf("  %4d  %dx%d  %9.2f ms\n", size, r.width, r.height, ms);
  const AreaResult& big = r.big;
  if (big.ok)
    for (int size : kBigSizes)
      if (big.v.count(SizeKey(size)))
        std::printf("  %4d  %dx%d %9.2f ms\n", size, big.width, big.height, big.v.at(SizeKey(size)));
  std::printf("\nwhole frame by drawing area\n");
  std::printf("  %dx%d     %9.2f ms\n", r.width, r.height, s.frame);
  if (big.ok)
    std::printf("  %dx%d   %9.2f ms  (%.2f .. %.2f; depth %.2f, textured %.2f, shadow %.2f, rest %.2f)\n",
                big.width, big.height, Figure(big, "frame_ms_median"), Figure(big, "frame_ms_min"),
                Figure(big, "frame_ms_max"), Figure(big, "depth_pass_ms"), Figure(big, "textured_pass_ms"),
                Figure(big, "shadow_pass_ms"), Figure(big, "other_ms"));
  else
    std::printf("  %dx%d   failed\n", big.width, big.height);
  PrintLab(r);
  std::printf("\nour own code per call (us) and share of a frame\n");
  const OwnCode& c = r.own;
  const struct {
    const char* name;
    double us;
  } own[] = {{"SetGLMsg (empty queue)", c.pump},
             {"OpenGL_I2D", c.i2d},
             {"OpenGL_Init", c.init},
             {"OpenGL_Keyboard", c.keys},
             {"camera + SetGLMouseMove", c.camera},
             {"PutGLPointLight", c.light},
             {"GenTexShadow, no scene", c.depth_no_scene},
             {"BindTexShadow, no scene", c.textured_no_scene},
             {"DrawTexShadow, no scene", c.shadow_no_scene},
             {"  depth clear (GL)", c.depth_clear},
             {"  depth copy 512 (GL)", c.depth_copy},
             {"  same, glCopyTexSubImage2D", c.depth_copy_sub}};
  for (const auto& e : own) std::printf("  %-26s %10.2f us %7.3f %%\n", e.name, e.us, e.us / 1000 * pct);
  std::printf("\npeak RSS: %ld kB before start-up, %ld kB after, %ld kB with the reference lists\n", r.rss_before,
              r.rss_started, r.rss_lists);
  std::printf("          %ld kB after %ld frames, %ld kB after %ld frames (resident now: %ld kB, %ld kB)\n",
              r.rss_a.peak_kb, o.rss_a, r.rss_b.peak_kb, o.rss_b, r.rss_a.now_kb, r.rss_b.now_kb);
  if (big.ok) std::printf("          %ld kB at %dx%d\n", long(Figure(big, "peak_rss_kb")), big.width, big.height);
}

bool WriteJson(const Results& r, const std::string& path) {
  const Options& o = r.options;
  const Summary s(r);
  const AreaResult& big = r.big;
  nlohmann::ordered_json j;
  j["renderer"] = r.renderer;
  j["cpu"] = CpuModel();
  j["nproc"] = Cores();
  j["quick"] = o.quick;
  j["width"] = r.width;
  j["height"] = r.height;
  j["runs"] = o.runs;
  j["frames_per_run"] = o.frames;
  j["frame_ms_median"] = s.frame;
  j["frame_ms_min"] = Min(r.demo_runs);
  j["frame_ms_max"] = Max(r.demo_runs);
  j["fps_median"] = s.frame > 0 ? 1000.0 / s.frame : 0;
  j["reference_frame_ms_median"] = s.reference;
  j["reference_ratio"] = s.reference > 0 ? s.frame / s.reference : 0;
  j["reference_pixels_differ"] = r.reference_picture.fraction;
  j["timed_frame_pixels_differ"] = r.timed_picture.fraction;
  j["timed_frame_max_difference"] = r.timed_picture.max;
  j["depth_pass_ms"] = s.depth;
  j["textured_pass_ms"] = s.textured;
  j["shadow_pass_ms"] = s.shadow;
  j["other_ms"] = s.other;
  j["timed_frame_ms"] = s.timed;
  j["message_pump_ms"] = MedianOf(r.with_teapot, &PassTimes::pump);
  j["swap_ms"] = MedianOf(r.with_teapot, &PassTimes::swap);
  j["teapot_share_depth"] = Share(s.depth, s.depth0);
  j["teapot_share_textured"] = Share(s.textured, s.textured0);
  j["teapot_share_shadow"] = Share(s.shadow, s.shadow0);
  j["teapot"] = nlohmann::ordered_json::array();
  for (const auto& [res, t] : r.teapot_by_res)
    j["teapot"].push_back({{"res", res},
                           {"quads", Quads(res)},
                           {"ms", t.Sum()},
                           {"depth_ms", t.depth},
                           {"textured_ms", t.textured},
                           {"shadow_ms", t.shadow},
                           {"quads_per_s", QuadsPerSecond(res, t.Sum())}});
  j["depth_pass_by_size"] = nlohmann::ordered_json::array();
  for (const auto& [size, ms] : r.depth_by_size)
    j["depth_pass_by_size"].push_back({{"size", size}, {"width", r.width}, {"height", r.height}, {"ms", ms}});
  if (big.ok)
    for (int size : kBigSizes)
      if (big.v.count(SizeKey(size)))
        j["depth_pass_by_size"].push_back(
            {{"size", size}, {"width", big.width}, {"height", big.height}, {"ms", big.v.at(SizeKey(size))}});
  j["frame_by_area"] = nlohmann::ordered_json::array();
  j["frame_by_area"].push_back({{"width", r.width}, {"height", r.height}, {"frame_ms_median", s.frame}});
  if (big.ok)
    j["frame_by_area"].push_back({{"width", big.width},
                                  {"height", big.height},
                                  {"frame_ms_median", Figure(big, "frame_ms_median")},
                                  {"depth_pass_ms", Figure(big, "depth_pass_ms")},
                                  {"textured_pass_ms", Figure(big, "textured_pass_ms")},
                                  {"shadow_pass_ms", Figure(big, "shadow_pass_ms")},
                                  {"other_ms", Figure(big, "other_ms")}});
  const OwnCode& c = r.own;
  j["own_code_us"] = {{"SetGLMsg", c.pump},
                      {"OpenGL_I2D", c.i2d},
                      {"OpenGL_Init", c.init},
                      {"OpenGL_Keyboard", c.keys},
                      {"camera", c.camera},
                      {"PutGLPointLight", c.light},
                      {"GenTexShadow_no_scene", c.depth_no_scene},
                      {"BindTexShadow_no_scene", c.textured_no_scene},
                      {"DrawTexShadow_no_scene", c.shadow_no_scene},
                      {"depth_clear", c.depth_clear},
                      {"depth_copy_512", c.depth_copy},
                      {"depth_copy_sub_512", c.depth_copy_sub}};
  if (r.lab.ok) {
    j["lab_ms"] = nlohmann::ordered_json::object();
    for (const LabLine& line : kLabLines) j["lab_ms"][line.key] = r.lab.v.at(line.key);
    for (const char* key : {"bar_and_panel", "depth_inset_alone", "frustum_alone"})
      if (r.lab.v.count(key)) j["lab_ms"][key] = r.lab.v.at(key);
  }
  j["startup_ms"] = r.startup_ms;
  j["texture_load_ms"] = r.reload_ms;
  j["first_frame_ms"] = r.first_frame_ms;
  j["reference_compile_ms"] = r.compile_ms;
  j["peak_rss_kb_startup"] = r.rss_started;
  j["rss_frames"] = {o.rss_a, o.rss_b};
  j["rss_kb_100"] = r.rss_a.now_kb;
  j["rss_kb_1000"] = r.rss_b.now_kb;
  j["peak_rss_kb_100"] = r.rss_a.peak_kb;
  j["peak_rss_kb_1000"] = r.rss_b.peak_kb;
  std::ofstream file(path);
  file << j.dump(2) << '\n';
  return bool(file);
}

}  // namespace bench

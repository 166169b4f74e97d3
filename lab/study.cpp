// umbrafield-lab --study: the lab's frames headless with the error view on,
// one for each setting of the grid at each place of the light, the classes
// of each written as a row.
#include "study.h"

#include <cstdio>
#include <fstream>

#include "error_view.h"
#include "headless.h"
#include "lab.h"

namespace lab {

namespace {

// Filled only by KeepErrors, which LabPass calls, so after each LabPass it holds that pass's error
// map, and Measure reads it straight away for its own row.
ErrorMap g_errors;
void KeepErrors() { g_errors = LastErrors(); }

// Makes settings current, moves to the frame, runs one lab pass and turns the error map into one
// row, together with the side of whatever texture is bound to GL_TEXTURE_2D when the pass returns.
StudyRow Measure(const Settings& settings, long frame) {
  Current() = settings;
  umbrafield::SkipToFrame(frame);
  // Read before the pass, so the row holds the light's angle at which this frame's depth pass is
  // drawn.
  const float angle = umbrafield::Anim;
  LabPass(KeepErrors);
  GLint side = 0;
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &side);
  const ErrorMap& e = g_errors;
  // A class's pixels as a percentage of the covered pixels; 0 when nothing is covered, so no
  // division by zero: 50 of 2000 covered gives 2.5.
  auto share = [&](long pixels) { return e.covered ? 100.0 * pixels / e.covered : 0; };
  // The values must follow kStudyColumns one for one, since FormatStudy names them only by their
  // position.
  return {double(frame),
          angle,
          settings.offset,
          settings.units,
          double(settings.size),
          double(side),
          settings.zoom,
          double(settings.nearest),
          double(settings.clamp_to_edge),
          double(settings.back_faces),
          double(e.covered),
          double(e.in_field),
          e.Percent(PixelClass::kLitAgreed),
          e.Percent(PixelClass::kDarkAgreed),
          e.Percent(PixelClass::kWronglyDark),
          e.Percent(PixelClass::kWronglyLit),
          e.Percent(PixelClass::kBorder),
          share(e.turned_away[int(PixelClass::kWronglyDark)]),
          share(e.turned_away[int(PixelClass::kWronglyLit)]),
          e.AgreedInField()};
}

// The one value when the setting is fixed, otherwise the whole list: a fixed Size of 1024 gives
// {1024}.
template <class T, int N>
std::vector<T> ValuesOf(const T (&list)[N], bool fixed, T value) {
  return fixed ? std::vector<T>{value} : std::vector<T>(list, list + N);
}

}  // namespace

int WriteStudy(const Options& o) {
  const std::string path = umbrafield::PicturePath(o.study);
  SetDrawingArea(o.width, o.height);
  if (!umbrafield::StartHeadless(StartPicture)) return 1;
  umbrafield::SelectTypeShadow = o.strength;
  lumicore::XRot = o.xrot;
  lumicore::YRot = o.yrot;
  lumicore::Depth = o.depth;
  Settings base = o.settings;
  // Every row is measured under the same view: only the error view on, no single pass, not paused
  // or stepping.
  base.error_view = true;
  base.depth_view = base.frustum_view = false;
  base.pass = PassAlone::kNone;
  base.paused = base.step = false;
  // Only o.frame when a frame is given, otherwise each of kStudyFrames.
  const std::vector<long> frames = o.frame_given ? std::vector<long>{o.frame}
                                                 : std::vector<long>(std::begin(kStudyFrames), std::end(kStudyFrames));
  std::vector<StudyRow> rows;
  // Frame outermost, filter innermost; the rows number frames × offsets × sizes × zooms × filters,
  // so a run with every setting and the frame given writes a single row.
  for (long frame : frames)
    for (float offset : ValuesOf(kOffsets, o.given.offset, base.offset))
      for (int size : ValuesOf(kSizes, o.given.size, base.size))
        for (float zoom : ValuesOf(kZooms, o.given.zoom, base.zoom))
          for (bool nearest : o.given.filter ? std::vector<bool>{base.nearest} : std::vector<bool>{false, true}) {
            Settings s = base;
            s.offset = offset;
            s.size = size;
            s.zoom = zoom;
            s.nearest = nearest;
            rows.push_back(Measure(s, frame));
          }
  // All the measuring is done here, so the window and its context go before the file is written.
  lumicore::DeleteOGLWindow();
  std::ofstream file(path, std::ios::binary);
  file << FormatStudy(rows, StudyFormat(o.study));
  file.close();
  // The stream's failbit stays set once opening, writing or closing fails, so this one test covers
  // all three.
  if (!file) {
    std::fprintf(stderr, "umbrafield-lab: cannot write %s\n", path.c_str());
    return 1;
  }
  // Prints the name as given, not the path it was turned into.
  std::printf("%s\n", o.study.c_str());
  return 0;
}

}  // namespace lab

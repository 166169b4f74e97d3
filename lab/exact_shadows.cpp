// The casters in Embree's tree, and the segments to the light traced
// through it.
#include "exact_shadows.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace lab {

namespace {

// The device's error callback: prints Embree's message on stderr, or "unknown error" when Embree
// gives none.
void SayEmbreeError(void*, RTCError, const char* message) {
  std::fprintf(stderr, "umbrafield-lab: Embree: %s\n", message ? message : "unknown error");
}

}  // namespace

// Takes the flat list as whole triangles of 9 floats (three xyz vertices). On any failure scene_
// stays null, so ok() is false and Blocked never reports a hit.
CasterTree::CasterTree(const std::vector<float>& triangles) {
  device_ = rtcNewDevice(nullptr);
  if (!device_) {
    std::fprintf(stderr, "umbrafield-lab: Embree cannot start: error %d\n", int(rtcGetDeviceError(nullptr)));
    return;
  }
  rtcSetDeviceErrorFunction(device_, SayEmbreeError, nullptr);
  RTCScene scene = rtcNewScene(device_);
  // Floats short of a whole triangle are dropped: 20 floats give 2 triangles, and 8 give none,
  // leaving an empty scene.
  const size_t count = triangles.size() / 9;
  if (scene && count > 0) {
    RTCGeometry mesh = rtcNewGeometry(device_, RTC_GEOMETRY_TYPE_TRIANGLE);
    auto* vertices = static_cast<float*>(
        rtcSetNewGeometryBuffer(mesh, RTC_BUFFER_TYPE_VERTEX, 0, RTC_FORMAT_FLOAT3, 3 * sizeof(float), 3 * count));
    auto* indices = static_cast<unsigned*>(
        rtcSetNewGeometryBuffer(mesh, RTC_BUFFER_TYPE_INDEX, 0, RTC_FORMAT_UINT3, 3 * sizeof(unsigned), count));
    if (vertices && indices) {
      std::memcpy(vertices, triangles.data(), count * 9 * sizeof(float));
      // No vertex is shared: triangle k uses vertices 3k, 3k+1 and 3k+2, in the order they were
      // captured.
      for (unsigned i = 0; i < 3 * count; ++i) indices[i] = i;
      rtcCommitGeometry(mesh);
      rtcAttachGeometry(scene, mesh);
      triangles_ = int(count);
    }
    rtcReleaseGeometry(mesh);
  }
  // Committed even with no triangles, so an empty list still leaves a scene, one that blocks
  // nothing.
  if (scene) rtcCommitScene(scene);
  // The scene is kept only if no device error was raised during the build; otherwise it is
  // released and the triangle count reset to 0.
  if (scene && rtcGetDeviceError(device_) == RTC_ERROR_NONE) {
    scene_ = scene;
  } else if (scene) {
    rtcReleaseScene(scene);
    triangles_ = 0;
  }
}

CasterTree::~CasterTree() {
  if (scene_) rtcReleaseScene(scene_);
  if (device_) rtcReleaseDevice(device_);
}

bool CasterTree::Blocked(const float (&from)[3], const float (&to)[3]) const {
  if (!scene_) return false;
  RTCIntersectContext context;
  rtcInitIntersectContext(&context);
  // The direction unnormalised: t runs from 0 at `from` to 1 at `to`.
  RTCRay ray{};
  ray.org_x = from[0];
  ray.org_y = from[1];
  ray.org_z = from[2];
  ray.dir_x = to[0] - from[0];
  ray.dir_y = to[1] - from[1];
  ray.dir_z = to[2] - from[2];
  // From tnear 0 to tfar 1 covers exactly the segment, so a hit at `from` itself still counts.
  ray.tnear = 0;
  ray.tfar = 1;
  ray.mask = ~0u;
  rtcOccluded1(scene_, &context, &ray);
  // Embree marks a blocked ray by setting tfar to minus infinity.
  return ray.tfar < 0;
}

// The tree is built from the first call's `casters` only; later calls return it and ignore their
// argument.
const CasterTree& FrameCasters(lumicore::LumiProcedure casters) {
  static std::unique_ptr<CasterTree> tree;
  if (!tree) {
    std::vector<float> triangles;
    lumicore::CaptureGLTriangles(casters, kWorldLow, kWorldHigh, triangles);
    tree = std::make_unique<CasterTree>(triangles);
  }
  return *tree;
}

}  // namespace lab

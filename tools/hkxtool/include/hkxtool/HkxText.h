#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The physics files' text form, for content work: shapes by name (each defined once, used by later shapes
// and by bodies and phantoms), systems of bodies with their placement, motion, material and properties, and
// of phantoms with their placement, filter info and properties. A dump lists
// every field, so the file made again from it is the same file byte for byte.
//
//   shape NAME box HX HY HZ RADIUS            shape NAME sphere RADIUS
//   shape NAME cylinder AX AY AZ BX BY BZ RADIUS CONVEX_RADIUS
//   shape NAME capsule AX AY AZ BX BY BZ RADIUS
//   shape NAME hull RADIUS N X Y Z ... [planes M NX NY NZ W ...]   (planes computed when left out)
//   shape NAME list|convexlist N CHILD INFO ...
//   shape NAME transform|convextransform CHILD R00 R10 R20 R01 R11 R21 R02 R12 R22 TX TY TZ
//   shape NAME translate CHILD TX TY TZ
//   shape NAME mesh RADIUS N X Y Z ... T A B C ... [welding TYPE W FLAGS A0 A1 A2 ...]
//   shape NAME gltf FILE RADIUS            (every triangle of a glTF binary model, placed as in its scene)
//   shape NAME mopp COLLECTION [leaves N MINX MINY MINZ MAXX MAXY MAXZ ...]   (leaves computed when left out)
//   system
//   body SHAPE|- [position X Y Z] [rotation R00 ... R22 | quaternion X Y Z W] [motion N] [quality N]
//        [filter N] [mass M] [inertia X Y Z] [centre X Y Z] [friction F] [restitution R] [damping L A]
//        [gravity G] [limits L A] [property KEY VALUE]...
//   phantom box MINX MINY MINZ MAXX MAXY MAXZ [filter N] [property KEY VALUE]...
//   phantom simple|caching SHAPE|- [position X Y Z] [rotation R00 ... R22 | quaternion X Y Z W] [filter N]
//        [property KEY VALUE]...
//
// Lines starting with "#" are comments; fields are separated by blanks; a body or phantom line may go on
// over following lines that start with blanks. A system's phantoms follow its bodies in the file whatever
// the order of the lines.
class HkxText
{
public:
    // Model files are found relative to the folder given.
    static bool Make(const std::string& text, const std::string& folder, std::vector<uint8_t>& file,
                     std::string& error);
    static bool Dump(const std::vector<uint8_t>& file, std::string& text, std::string& error);
    // What the file holds, or why it is refused.
    static bool Check(const std::vector<uint8_t>& file, std::string& summary);
};

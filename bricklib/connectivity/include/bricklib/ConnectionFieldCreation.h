#pragma once

#include "bricklib/ConnectionField.h"
#include "bricklib/ConnectionFieldPlanar.h"

#include <cstdint>

// Creation of connection fields from the entries of a primitive's connectivity section. Each returns a new
// field with a count of 0, or null for a type the library does not know or when memory runs out.
namespace BRIK
{

// "Simple2DField" and "Custom2DField": types 3, 5, 10, 12, 14, 16, 18, 20, 22 and 23, laid out W x H.
ConnectionFieldPlanar* CreatePlanarField(const Matrix3D& transformation, int32_t type, uint32_t width,
                                         uint32_t height);
// "Hinge".
ConnectionField* CreateHingeField(const Matrix3D& transformation, int32_t type, bool oriented);
// "Axel": types 0 to 21.
ConnectionField* CreateAxleField(const Matrix3D& transformation, int32_t type, float length, bool startCapped,
                                 bool endCapped, bool grapping);
// "Ball".
ConnectionField* CreateBallField(const Matrix3D& transformation, int32_t type);
// "Fixed".
ConnectionField* CreateFixedField(const Matrix3D& transformation, int32_t type, int32_t axes);
// "Rail".
ConnectionField* CreateRailField(const Matrix3D& transformation, int32_t type, float length);
// "Slider".
ConnectionField* CreateSliderField(const Matrix3D& transformation, int32_t type, float length,
                                   bool startCapped, bool endCapped);

} // namespace BRIK

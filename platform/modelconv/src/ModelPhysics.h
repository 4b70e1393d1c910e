#pragma once

#include "platform/modelconv/MQCScene.h"

#include <vector>

class ModelConverterDatabase;

// The physics model of a converted model: one physics system of one fixed rigid body whose list shape holds
// every collision volume of every part, placed by the part's bone transformations (or one box per part),
// written as a physics file.
bool WriteModelPhysics(const std::vector<BRIK::MQCScene::Part>& parts, const ModelConverterDatabase& database,
                       bool primitiveCollision, std::vector<char>& out);

// Reads a physics file and writes it again as this writer would; false when the reader refuses it or it
// holds no physics data.
bool RewritePhysics(const char* bytes, size_t count, std::vector<char>& out);
// Whether the reader takes the bytes as a physics file with physics data.
bool IsPhysicsFile(const char* bytes, size_t count);

#include "program/ConversionRun.h"

namespace program {

struct TRunObjects::Objects {};

TRunObjects::TRunObjects() : objects_(std::make_unique<Objects>()) {}

TRunObjects::~TRunObjects() = default;

void TRunObjects::Run(const TOptions&) {}

}  // namespace program

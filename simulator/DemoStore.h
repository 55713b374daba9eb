#pragma once
// The record store the simulated instrument holds when no store file is given.
#include <QByteArray>

namespace quenth {

QByteArray DemoStore();

}  // namespace quenth

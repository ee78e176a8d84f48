// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>

#include <cstdint>

// CRC-32 (the polynomial of zip and PNG): every flipped bit, and every burst of up to 32,
// changes it. Feed pieces in order, starting from 0.
std::uint32_t crc32(QByteArrayView bytes, std::uint32_t crc = 0);

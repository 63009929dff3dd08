# SPDX-FileCopyrightText: 2026 The toggle-solver developers
# SPDX-License-Identifier: MIT
# A test that fails with the configure step's words for a library it could not find.
message(FATAL_ERROR "${MESSAGE}")

# A test that fails with the configure step's words for a library it could not find.
message(FATAL_ERROR "${MESSAGE}")

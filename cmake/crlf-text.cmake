# cmake -DINPUT=README.windows.txt -DOUTPUT=README.txt -DVERSION=1.0.0 -P crlf-text.cmake: a text file with
# CR LF line ends for Windows editors, its @VERSION@ replaced by the project's version.
cmake_minimum_required(VERSION 3.25)
file(READ "${INPUT}" text)
string(REPLACE "@VERSION@" "${VERSION}" text "${text}")
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE "${OUTPUT}" "${text}")

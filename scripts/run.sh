#!/usr/bin/env bash
# Quick start: installs what Quorvane needs, builds it and starts it with the real office.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh
exec ./build/bin/quorvane

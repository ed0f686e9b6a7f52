# Shared by the scripts: build parallelism kept modest for shared machines.
QUILLET_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cores=$(nproc 2>/dev/null || echo 2)
QUILLET_JOBS=${QUILLET_JOBS:-$(( cores > 8 ? 8 : cores ))}

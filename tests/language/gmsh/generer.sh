#!/usr/bin/env bash
# Regenerates the GMSH 2 fixtures of the import tests from their .geo files.
set -euo pipefail
cd "$(dirname "$0")"
gmsh carre_tri.geo -2 -format msh22 -o carre_tri.msh
gmsh carre_quad.geo -2 -format msh22 -o carre_quad.msh
gmsh cube_hex.geo -3 -format msh22 -o cube_hex.msh
gmsh cube_tet.geo -3 -format msh22 -o cube_tet.msh

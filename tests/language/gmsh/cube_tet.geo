// Unit cube of tetrahedra: volume 40.
SetFactory("OpenCASCADE");
Box(1) = {0, 0, 0, 1, 1, 1};
Mesh.MeshSizeMin = 1;
Mesh.MeshSizeMax = 1;
Physical Volume("bloc", 40) = {1};

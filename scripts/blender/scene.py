# Builds the demo scene of the render farm and saves it as a .blend file:
# a cube turning over a floor under one light, seen by a fixed camera, for
# Cycles at a small size and few samples, so that every frame differs.
#
#   blender -b --factory-startup --python scripts/blender/scene.py -- OUT.blend [WIDTH HEIGHT SAMPLES FRAMES]
import math
import sys

import bpy

args = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
if not args:
    sys.exit("scene.py: give the .blend file to write after --")
out = args[0]
width, height, samples, frames = (int(a) for a in (args[1:5] + ["320", "180", "8", "36"][len(args) - 1:]))

bpy.ops.wm.read_factory_settings(use_empty=True)
scene = bpy.context.scene
scene.render.engine = "CYCLES"
scene.cycles.device = "CPU"
scene.cycles.samples = samples
scene.cycles.use_denoising = False
scene.render.resolution_x = width
scene.render.resolution_y = height
scene.render.resolution_percentage = 100
scene.render.image_settings.file_format = "PNG"
scene.frame_start = 1
scene.frame_end = frames

bpy.ops.mesh.primitive_plane_add(size=20, location=(0, 0, 0))
bpy.ops.mesh.primitive_cube_add(size=2, location=(0, 0, 1.2))
cube = bpy.context.active_object
material = bpy.data.materials.new("Cube")
material.diffuse_color = (0.9, 0.3, 0.1, 1.0)
material.use_nodes = True
material.node_tree.nodes["Principled BSDF"].inputs["Base Color"].default_value = (0.9, 0.3, 0.1, 1.0)
cube.data.materials.append(material)
# One whole turn over the frames, linear, so consecutive frames differ.
cube.rotation_euler = (0, 0, 0)
cube.keyframe_insert("rotation_euler", frame=1)
cube.rotation_euler = (math.radians(30), 0, 2 * math.pi)
cube.keyframe_insert("rotation_euler", frame=frames + 1)
for curve in cube.animation_data.action.fcurves:
    for point in curve.keyframe_points:
        point.interpolation = "LINEAR"

bpy.ops.object.light_add(type="SUN", location=(4, -4, 8))
bpy.context.active_object.data.energy = 4.0
bpy.ops.object.camera_add(location=(7, -7, 5), rotation=(math.radians(63), 0, math.radians(45)))
scene.camera = bpy.context.active_object
world = bpy.data.worlds.new("World")
world.color = (0.2, 0.25, 0.3)
scene.world = world

bpy.ops.wm.save_as_mainfile(filepath=out)
